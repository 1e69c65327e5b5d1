#pragma once

#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace lr::test {

// A player's pad: each press or push is one frame down and one frame up (60 fps).
struct PadThumb {
    platform::World& world;

    explicit PadThumb(platform::World& w) : world(w) {}
    explicit PadThumb(TestWorld& w) : world(w.get()) {}

    void Frame() { world.Tick(1.0f / 60.0f); }
    void Press(platform::PadButton b) {
        world.input.PressPadButton(b);
        Frame();
        world.input.ReleasePadButton(b);
        Frame();
    }
    void Push(platform::PadDirection d) {
        using platform::PadButton;
        using platform::PadDirection;
        Press(d == PadDirection::Left    ? PadButton::DpadLeft
              : d == PadDirection::Right ? PadButton::DpadRight
              : d == PadDirection::Up    ? PadButton::DpadUp
                                         : PadButton::DpadDown);
    }
};

}  // namespace lr::test
