#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "content/FaderContent.h"
#include "content/GlobalContent.h"
#include "content/Scenes.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutRect.h"
#include "profile/GlobalController.h"
#include "support/TestWorld.h"

namespace lr::test {

// A headless world with the menu (0) and garage (2) scenes and a bare game scene (1: loader,
// fader and a "Game Marker"), on a profile that has seen the tutorial. `prepare` may fill
// the store before the first scene boots the global state.
class FrontEndWorld {
public:
    TestWorld world;

    explicit FrontEndWorld(int firstScene, const std::function<void(platform::World&)>& prepare = {}) {
        world->store->SetInt("tutorial", 1);
        if (prepare) prepare(*world);
        world->scenes.Register(0, "Menu", content::BuildMenuScene);
        world->scenes.Register(1, "Game", [](platform::World& w) {
            content::AddLoader(w);
            content::AddFader(w);
            w.CreateObject("Game Marker");
        });
        world->scenes.Register(2, "Garage", content::BuildGarageScene);
        world->scenes.LoadScene(firstScene);
        world->FlushSceneLoad();
    }

    platform::World& operator*() { return *world; }
    platform::World* operator->() { return world.operator->(); }

    profile::GlobalController& global() { return *profile::GlobalController::instance; }

    // A finger down and up again at a screen point, one frame each.
    void Tap(glm::vec2 screen) {
        world->input.PressTouch(0, screen);
        world.Frames(1);
        world->input.ReleaseTouch(0);
        world.Frames(1);
    }
    // A tap in the middle of a widget's rectangle on screen.
    void Tap(platform::SceneObject& widget) {
        Tap(widget.Get<platform::LayoutRect>()->screenRect().center());
    }
};

}  // namespace lr::test
