#pragma once

#include <algorithm>
#include <glm/vec2.hpp>

namespace lr::platform {

// Touch sizes are measured in dp (Android's density-independent pixels; Apple's points are the
// same size): a finger needs 48 dp. A screen reports pixels, not its density, so the game takes
// the smallest screen of each shape it is played on: a phone (narrower than 2:3) 360 dp across,
// anything squarer (a tablet at 3:4) 600 dp across. A bigger device has more dp, so a target
// that is 48 dp on these is at least as big on it.
inline float DpAcross(float width, float height) {
    return height > 0 && width / height < 2.0f / 3.0f ? 360.0f : 600.0f;
}
inline float PixelsPerDp(float width, float height) {
    return width > 0 ? width / DpAcross(width, height) : 1.0f;
}
// Canvas units per dp on a canvas of `reference` units shrunk to fit the screen.
inline float CanvasUnitsPerDp(glm::vec2 screen, glm::vec2 reference = {1080.0f, 1920.0f}) {
    const float scale = std::min(screen.x / reference.x, screen.y / reference.y);
    return scale > 0 ? PixelsPerDp(screen.x, screen.y) / scale : 1.0f;
}
inline constexpr float kTouchTargetDp = 48.0f;

}  // namespace lr::platform
