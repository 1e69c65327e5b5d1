#include "run/InputManager.h"

#include <cmath>

#include "audio/PlayerSettings.h"
#include "audio/ProfileKeys.h"
#include "platform/core/World.h"
#include "platform/ui/Density.h"

namespace lr::run {

void InputManager::OnStart() {
    ReadControlSetting();
}

void InputManager::ReadControlSetting() {
    auto& store = *world().store;
    tapMode = !keys::SwipeOn(store);
    swipeDistance = settings::SwipeDistance(store);
    bufferOn = settings::InputBuffer(store);
    bound = settings::ControlBindings::Load(store, world().log);
    if (!bufferOn) kept = MovementDirection::None;
}

float InputManager::SwipeThresholdPixels() const {
    const auto& input = world().input;
    const float steps = static_cast<float>(swipeDistance - 100) / 100.0f;
    return steps * kSwipeStepDp *
           platform::PixelsPerDp(static_cast<float>(input.screenWidth),
                                 static_cast<float>(input.screenHeight));
}

MovementDirection InputManager::TakeMovement() {
    if (kept != MovementDirection::None) {
        const MovementDirection direction = kept;
        kept = MovementDirection::None;
        freshFinger = -1;
        return direction;
    }
    freshFinger = -1;
    MovementDirection direction = tapMode ? Tap() : Swipe();
    if (direction == MovementDirection::None) direction = TakeGamepad();
    if (direction == MovementDirection::None && world().app.isDebugBuild) return Keyboard();
    return direction;
}

void InputManager::WhileChangingLane() {
    if (!bufferOn || kept != MovementDirection::None) return;
    const auto& input = world().input;
    const platform::Touch* touch = input.GetTouch(0);
    if (touch && touch->phase == platform::TouchPhase::Began) freshFinger = touch->fingerId;
    MovementDirection direction = MovementDirection::None;
    if (touch && touch->fingerId == freshFinger) direction = tapMode ? Tap() : Swipe();
    if (direction == MovementDirection::None) direction = TakeGamepad();
    if (direction == MovementDirection::None && world().app.isDebugBuild) {
        using platform::Key;
        const bool alternates = bound.AlternateKeys();
        const auto down = [&](settings::Action a, Key alternate) {
            const auto key = bound.key(a);
            return (key && input.GetKeyDown(*key)) || (alternates && input.GetKeyDown(alternate));
        };
        if (down(settings::Action::Right, Key::D))
            direction = MovementDirection::Right;
        else if (down(settings::Action::Left, Key::A))
            direction = MovementDirection::Left;
    }
    kept = direction;
}

MovementDirection InputManager::Swipe() const {
    const platform::Touch* touch = world().input.GetTouch(0);
    if (!touch || touch->phase != platform::TouchPhase::Moved) {
        if (!touch || touch->phase == platform::TouchPhase::Began) travelled = 0;
        return MovementDirection::None;
    }
    const float dx = touch->deltaPosition.x;
    const float threshold = SwipeThresholdPixels();
    if (threshold <= 0) {
        // Any sideways movement of a moving finger, as the game always read it.
        if (dx < 0) return MovementDirection::Left;
        if (dx > 0) return MovementDirection::Right;
        return MovementDirection::None;
    }
    // A frame's movement counts once, however many physics steps of the frame ask.
    const std::int64_t frame = world().time.frameCount;
    if (frame != travelledFrame || touch->fingerId != travelFinger) {
        if (touch->fingerId != travelFinger || (travelled < 0) != (dx < 0)) travelled = 0;
        travelled += dx;
        travelledFrame = frame;
        travelFinger = touch->fingerId;
    }
    if (std::abs(travelled) < threshold) return MovementDirection::None;
    const MovementDirection direction = travelled < 0 ? MovementDirection::Left : MovementDirection::Right;
    travelled = 0;
    return direction;
}

MovementDirection InputManager::Tap() const {
    const auto& input = world().input;
    const platform::Touch* touch = input.GetTouch(0);
    if (!touch) return MovementDirection::None;
    // Integer halves and eighths, compared with the touch's fractional position: the middle
    // column and the top eighth (where the pause button sits) give nothing.
    const int halfWidth = input.screenWidth / 2;
    // With a height of 1080 the band starts at 1080 - 135 = 945, so a touch at y 945 is ignored
    // and one at 944 steers.
    const int topBand = input.screenHeight - input.screenHeight / 8;
    const glm::vec2 p = touch->position;
    if (p.y >= static_cast<float>(topBand)) return MovementDirection::None;
    if (p.x > static_cast<float>(halfWidth)) return MovementDirection::Right;
    if (p.x < static_cast<float>(halfWidth)) return MovementDirection::Left;
    return MovementDirection::None;
}

void InputManager::OnUpdate() {
    const platform::Input& input = world().input;
    for (const auto& [action, direction] : {std::pair{settings::Action::Left, MovementDirection::Left},
                                            std::pair{settings::Action::Right, MovementDirection::Right}})
        if (const auto button = bound.pad(action); button && input.GetPadButtonDown(*button)) {
            padAsk = direction;
            padAskAt = world().time.realtimeSinceStartup;
        }
}

MovementDirection InputManager::TakeGamepad() {
    platform::Input& input = world().input;
    const platform::PadDirection turn = input.pendingPadTurn();
    if (turn == platform::PadDirection::None) {
        if (padAsk == MovementDirection::None) return MovementDirection::None;
        const MovementDirection ask = padAsk;
        padAsk = MovementDirection::None;
        return world().time.realtimeSinceStartup - padAskAt <= input.padTurnWindow ? ask
                                                                                   : MovementDirection::None;
    }
    input.TakePadTurn();
    return turn == platform::PadDirection::Left ? MovementDirection::Left : MovementDirection::Right;
}

MovementDirection InputManager::Keyboard() const {
    const auto& input = world().input;
    using platform::Key;
    const bool alternates = bound.AlternateKeys();
    const auto held = [&](settings::Action a, Key alternate) {
        const auto key = bound.key(a);
        return (key && input.GetKey(*key)) || (alternates && input.GetKey(alternate));
    };
    // Right is asked first, as it always was.
    if (held(settings::Action::Right, Key::D)) return MovementDirection::Right;
    if (held(settings::Action::Left, Key::A)) return MovementDirection::Left;
    return MovementDirection::None;
}

}  // namespace lr::run
