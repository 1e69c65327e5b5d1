#include "content/GhostContent.h"

#include "content/Catalog.h"
#include "content/Look.h"
#include "history/GhostPath.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "profile/GlobalController.h"
#include "run/Ghost.h"

namespace lr::content {

namespace {

// Pale and see-through, so it reads as a memory of a run and never as traffic to dodge.
constexpr float kGhostAlpha = 0.42f;

int StyleOf(int carId) {
    if (const auto* global = profile::GlobalController::instance)
        for (const auto& car : global->cars)
            if (car.id == carId)
                if (const CarShape* shape = FindCarShape(car.bodyShape)) return shape->style;
    return 0;
}

}  // namespace

void AddGhost(platform::World& world) {
    const auto* log = world.GetSystem<history::RunLog>();
    const history::GhostPath* path = log ? log->ghost() : nullptr;
    if (!path || path->samples.empty()) return;
    // No tag, no collider, no body: the road, the traffic and the rockets never find it.
    platform::SceneObject& ghost = world.CreateObject("Ghost");
    auto& renderer = look::AddCar(ghost, StyleOf(path->car), platform::Rgb(0xB3E5FC, kGhostAlpha));
    for (std::size_t i = 0; i < renderer.materials.size(); ++i) {
        auto& material = renderer.MaterialInstance(i);
        material.color.a = kGhostAlpha;
        material.transparent = true;
        material.emissive = platform::Rgb(0x4FC3F7, 0.6f);
    }
    ghost.Add<run::Ghost>().path = path;
}

}  // namespace lr::content
