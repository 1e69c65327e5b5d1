#pragma once

#include "platform/core/Behaviour.h"

namespace lr::run {

enum class MovementDirection { Right = 0, Left = 1, None = 2 };

// Turns touches, a game controller's pushes (and, in development builds, keys) into one
// lane-change direction. Touches and keys are read afresh on every call; a pad's push waits in
// the input until a call takes it, so one push is one lane change.
class InputManager : public platform::Behaviour {
public:
    // The lane change asked for now. Takes a pending pad push with it, so it is called once per
    // step that may change lane, never just to look.
    MovementDirection TakeMovement();
    MovementDirection Swipe() const;
    MovementDirection Tap() const;
    MovementDirection Keyboard() const;
    // The pending pad push, taken.
    MovementDirection TakeGamepad();

    // Reads the profile's control switch ("swipe": absent or 1 swipes, anything else taps): at
    // the start and whenever the switch changes, not on every physics step.
    void ReadControlSetting();
    void OnStart() override;

private:
    bool tapMode = false;
};

}  // namespace lr::run
