#pragma once

#include "platform/core/Behaviour.h"

namespace lr::run {

enum class MovementDirection { Right = 0, Left = 1, None = 2 };

// Turns touches (and, in development builds, keys) into one lane-change direction. Keeps no
// state: every call reads the current input afresh.
class InputManager : public platform::Behaviour {
public:
    MovementDirection Movement() const;
    MovementDirection Swipe() const;
    MovementDirection Tap() const;
    MovementDirection Keyboard() const;
};

}  // namespace lr::run
