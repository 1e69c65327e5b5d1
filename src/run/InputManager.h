#pragma once

#include <cstdint>

#include "audio/ControlBindings.h"
#include "platform/core/Behaviour.h"

namespace lr::run {

enum class MovementDirection { Right = 0, Left = 1, None = 2 };

// Turns touches, a game controller's pushes (and, in development builds, keys) into one
// lane-change direction. Touches and keys are read afresh on every call; a pad's push waits in
// the input until a call takes it, so one push is one lane change.
class InputManager : public platform::Behaviour {
public:
    // The sideways travel the swipe-distance setting adds for each 100 % above 100, in dp.
    static constexpr float kSwipeStepDp = 8.0f;

    // The lane change asked for now. Takes a pending pad push with it, so it is called once per
    // step that may change lane, never just to look. A lane change kept by the input buffer
    // comes first.
    MovementDirection TakeMovement();
    MovementDirection Swipe() const;
    MovementDirection Tap() const;
    MovementDirection Keyboard() const;
    // The pending pad push, taken.
    MovementDirection TakeGamepad();

    // Called by the car on every step of a lane change: with the input buffer on, the first
    // lane change newly asked for meanwhile (a finger put down during it, a pad push, a key
    // press) is kept and played right after. A finger that was already swiping is not a new ask.
    void WhileChangingLane();
    MovementDirection buffered() const { return kept; }

    // Pixels a moving finger must travel sideways before it is a swipe (0: any movement, the
    // default), at the stored swipe distance on this screen.
    float SwipeThresholdPixels() const;

    // The keys and pad buttons the player bound (audio/ControlBindings.h).
    const settings::ControlBindings& bindings() const { return bound; }
    // Notes a press of a pad button bound to a lane change: the next step that may change lane
    // takes it, within the input's padTurnWindow, as it takes a d-pad push.
    void OnUpdate() override;

    // Reads the profile's control settings: the switch ("swipe": absent or 1 swipes, anything
    // else taps), the swipe distance and the input buffer; at the start and whenever one
    // changes, not on every physics step.
    void ReadControlSetting();
    void OnStart() override;

private:
    bool tapMode = false;
    bool bufferOn = false;
    int swipeDistance = 100;
    settings::ControlBindings bound;
    MovementDirection padAsk = MovementDirection::None;
    double padAskAt = 0;
    MovementDirection kept = MovementDirection::None;
    // A swipe's sideways travel since it last counted (with a swipe distance above 100 %),
    // gathered once per frame however many steps read it.
    mutable float travelled = 0;
    mutable std::int64_t travelledFrame = -1;
    mutable int travelFinger = -1;
    // The finger put down during the current lane change (-1: none).
    int freshFinger = -1;
};

}  // namespace lr::run
