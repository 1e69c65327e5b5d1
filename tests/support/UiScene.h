/*
 * Builds a canvas for a chosen screen size and drives it with a single finger. Widgets go under
 * the root or under each other, and Press, Move and Release each change touch 0 and then run one
 * frame. A drag is a Press, some Moves and a Release.
 */
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "support/TestWorld.h"

namespace lr::test {

// A canvas in a headless world, with helpers to place widgets and tap the screen.
struct UiScene {
    test::TestWorld world;
    platform::SceneObject* root = nullptr;
    platform::Canvas* canvas = nullptr;

    explicit UiScene(int screenW = 1080, int screenH = 1920) {
        // Set before the canvas is added, so it never exists with another size.
        world->input.screenWidth = screenW;
        world->input.screenHeight = screenH;
        root = &world->CreateObject("Canvas");
        canvas = &root->Add<platform::Canvas>();
    }

    // A widget at a fixed canvas rectangle (bottom-left anchored) under parent.
    platform::SceneObject& Widget(platform::SceneObject& parent, const std::string& name, glm::vec2 min,
                                  glm::vec2 max) {
        platform::SceneObject& o = world->CreateObject(name, &parent);
        auto& r = o.Add<platform::LayoutRect>();
        // With both anchors on one corner the offsets are the rectangle itself: min {100, 200} and
        // max {300, 260} give 200 by 60.
        r.SetAnchors({0, 0}, {0, 0});
        r.SetOffsets(min, max);
        return o;
    }

    platform::ButtonView& Button(platform::SceneObject& parent, const std::string& name, glm::vec2 min,
                                 glm::vec2 max, std::vector<std::string>* clicks) {
        platform::SceneObject& o = Widget(parent, name, min, max);
        o.Add<platform::ImageView>();
        auto& b = o.Add<platform::ButtonView>();
        // The listener keeps the pointer, so the vector must outlive the clicks; null means none
        // are recorded.
        if (clicks) b.AddListener([clicks, name] { clicks->push_back(name); });
        return b;
    }

    void Press(glm::vec2 p) {
        world->input.PressTouch(0, p);
        world.Frames(1);
    }
    void Move(glm::vec2 p) {
        world->input.MoveTouch(0, p);
        world.Frames(1);
    }
    void Release() {
        world->input.ReleaseTouch(0);
        world.Frames(1);
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release();
    }
};

}  // namespace lr::test
