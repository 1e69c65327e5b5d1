#pragma once

#include "platform/core/Behaviour.h"

namespace lr::run {

enum class MovementDirection { Right = 0, Left = 1, None = 2 };

// Turns touches, a game controller's pushes (and, in development builds, keys) into one
// lane-change direction. Keeps no state: every call reads the current input afresh (a pad's
// push waits in the input until a call takes it, so one push is one lane change).
class InputManager : public platform::Behaviour {
public:
    MovementDirection Movement() const;
    MovementDirection Swipe() const;
    MovementDirection Tap() const;
    MovementDirection Keyboard() const;
    MovementDirection Gamepad() const;
};

}  // namespace lr::run
