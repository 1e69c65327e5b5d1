#include "content/HudContrastContent.h"

#include "content/MenuContent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "run/HudContrast.h"

namespace lr::content {

namespace {

using platform::Color;
using platform::Rgb;

// The boxes darken what is behind them enough for their words to read over the brightest sky
// (4.5:1, or 3:1 for the large counters); high contrast makes them solid.
const Color kBox = Rgb(0x000000, 0.6f);
const Color kSolid = Rgb(0x000000, 1.0f);
const Color kHighAccent = Rgb(0xFFE066);

platform::SceneObject* Widget(platform::World& world, const char* root, const char* path) {
    for (const auto& r : world.Roots())
        if (r->name == root) return r->Find(path);
    return nullptr;
}

}  // namespace

run::HudContrast& AddHudContrast(platform::World& world) {
    auto& hud = world.CreateObject("HUD Contrast").Add<run::HudContrast>();
    auto image = [&](platform::SceneObject* object, Color normal, Color high) {
        if (auto* i = object ? object->Get<platform::ImageView>() : nullptr)
            hud.paints.push_back({i, nullptr, normal, high});
    };
    auto text = [&](platform::SceneObject* object, Color normal, Color high) {
        if (auto* t = object ? object->Get<platform::TextLabel>() : nullptr)
            hud.paints.push_back({nullptr, t, normal, high});
    };
    for (const char* box : {"HUD/Run Coins Box", "HUD/Balance Box", "HUD/Pause Button"})
        image(Widget(world, "Run Screens", box), kBox, kSolid);
    text(Widget(world, "Run Screens", "HUD/Run Coins Box/Run Coins"), kAccentColor, kHighAccent);
    // The distance floats over the sky: a strip of its own behind it.
    if (platform::SceneObject* distance = Widget(world, "Run Screens", "HUD/Distance")) {
        if (!distance->Get<platform::ImageView>()) {
            AddPanel(*distance, kBox, 34);
            distance->Get<platform::ImageView>()->raycastTarget = false;
        }
        image(distance, kBox, kSolid);
    }
    image(Widget(world, "Helicopter Warning", "Warning Panel"), Rgb(0xB71C1C, 0.9f), Rgb(0x8E0000, 1.0f));
    // The captions' strips follow high contrast themselves (run::Captions::ApplyLook), with
    // their own background setting.
    hud.Apply(false);
    return hud;
}

}  // namespace lr::content
