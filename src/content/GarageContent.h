#pragma once

#include "platform/core/ObjectTemplate.h"
#include "platform/render/Material.h"

namespace lr::content {

// One row of the garage's upgrade list: an UpgradeRow over a panel with the name, the bonus
// line, the price and a buy button; 1000 x 200 canvas units.
platform::ObjectTemplate UpgradeRowTemplate();

// The flat dark paint of a car the player's rank cannot see yet.
platform::MaterialHandle HiddenCarMaterial();

// Degrees per second of the garage's turntable.
inline constexpr float kTurntableSpeed = 25.0f;

}  // namespace lr::content
