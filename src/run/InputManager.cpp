#include "run/InputManager.h"

#include "audio/ProfileKeys.h"
#include "platform/core/World.h"

namespace lr::run {

void InputManager::OnStart() {
    ReadControlSetting();
}

void InputManager::ReadControlSetting() {
    auto& store = *world().store;
    tapMode = !keys::SwipeOn(store);
}

MovementDirection InputManager::TakeMovement() {
    MovementDirection direction = tapMode ? Tap() : Swipe();
    if (direction == MovementDirection::None) direction = TakeGamepad();
    if (direction == MovementDirection::None && world().app.isDebugBuild) return Keyboard();
    return direction;
}

MovementDirection InputManager::Swipe() const {
    const platform::Touch* touch = world().input.GetTouch(0);
    if (!touch || touch->phase != platform::TouchPhase::Moved) return MovementDirection::None;
    if (touch->deltaPosition.x < 0) return MovementDirection::Left;
    if (touch->deltaPosition.x > 0) return MovementDirection::Right;
    return MovementDirection::None;
}

MovementDirection InputManager::Tap() const {
    const auto& input = world().input;
    const platform::Touch* touch = input.GetTouch(0);
    if (!touch) return MovementDirection::None;
    // Integer halves and eighths, compared with the touch's fractional position: the middle
    // column and the top eighth (where the pause button sits) give nothing.
    const int halfWidth = input.screenWidth / 2;
    const int topBand = input.screenHeight - input.screenHeight / 8;
    const glm::vec2 p = touch->position;
    if (p.y >= static_cast<float>(topBand)) return MovementDirection::None;
    if (p.x > static_cast<float>(halfWidth)) return MovementDirection::Right;
    if (p.x < static_cast<float>(halfWidth)) return MovementDirection::Left;
    return MovementDirection::None;
}

MovementDirection InputManager::TakeGamepad() {
    platform::Input& input = world().input;
    const platform::PadDirection turn = input.pendingPadTurn();
    if (turn == platform::PadDirection::None) return MovementDirection::None;
    input.TakePadTurn();
    return turn == platform::PadDirection::Left ? MovementDirection::Left : MovementDirection::Right;
}

MovementDirection InputManager::Keyboard() const {
    const auto& input = world().input;
    using platform::Key;
    if (input.GetKey(Key::Right) || input.GetKey(Key::D)) return MovementDirection::Right;
    if (input.GetKey(Key::Left) || input.GetKey(Key::A)) return MovementDirection::Left;
    return MovementDirection::None;
}

}  // namespace lr::run
