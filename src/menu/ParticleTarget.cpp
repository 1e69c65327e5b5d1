/*
 * Moves its object towards the target on each update and, once close enough, drops the target,
 * stops the particles and raises pointReached. Launch starts the next flight by resetting all
 * three.
 */
#include "menu/ParticleTarget.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/LayoutRect.h"

namespace lr::menu {

namespace {

constexpr float kArrivalDistance = 1.0f;

}  // namespace

void ParticleTarget::Launch(platform::Transform* goal) {
    target = goal;
    pointReached = false;
    if (particles && !particles->isEmitting()) particles->Play();
}

void ParticleTarget::OnUpdate() {
    if (!target) return;
    const glm::vec3 goal = platform::UiWorldPosition(target->object());
    auto* rect = object().Get<platform::LayoutRect>();
    const glm::vec3 from = rect ? rect->WorldPosition() : transform().position();

    // With 0.02 s and speed 5 a frame covers 0.1 of the way, 100 units becoming 90. The cap at 1
    // keeps a long frame from overshooting.
    const float t = std::min(world().time.deltaTime * speed, 1.0f);
    const glm::vec3 next = from + (goal - from) * t;
    if (rect)
        rect->SetWorldPosition(next);
    else
        transform().SetPosition(next);

    // Steps that are fractions of the rest may never land exactly, hence a distance test; the
    // object stays at its last position, not on the goal.
    if (glm::distance(next, goal) < kArrivalDistance) {
        target = nullptr;
        if (particles) particles->Stop();
        pointReached = true;
    }
}

}  // namespace lr::menu
