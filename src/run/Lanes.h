#pragma once

namespace lr::run {

// The road's three lanes, left to right in world x: where the car drives, where traffic, cones
// and pickups stand and where the helicopter's markers fall. Everything placed on a lane reads
// it here.
inline constexpr float kLaneSpacing = 3.0f;
inline constexpr float kLaneX[3] = {-kLaneSpacing, 0.0f, kLaneSpacing};

}  // namespace lr::run
