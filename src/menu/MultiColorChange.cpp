/*
 * Turns a label's colour around the hue circle by converting it to hue, saturation and value,
 * adding a small step and converting back. The running colour is kept in the component, taken from
 * the label once in OnStart and written to it on every update, so a colour set on the label by
 * other code is overwritten on the next frame.
 */
#include "menu/MultiColorChange.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextLabel.h"

namespace lr::menu {

namespace {

constexpr float kHueStep = 0.0025f;

}  // namespace

glm::vec3 RgbToHsv(const platform::Color& rgb) {
    const float r = rgb.r, g = rgb.g, b = rgb.b;
    const float maxC = std::max({r, g, b});
    const float minC = std::min({r, g, b});
    const float delta = maxC - minC;
    float hue = 0.0f;
    if (delta > 0.0f) {
        // Picks the sector by the largest channel: (1, 0.5, 0) gives 0.5 / 6 = 0.083, while (1, 0,
        // 0.5) gives -0.083, which wraps to 0.917.
        if (maxC == r)
            hue = (g - b) / delta;
        else if (maxC == g)
            hue = 2.0f + (b - r) / delta;
        else
            hue = 4.0f + (r - g) / delta;
        hue /= 6.0f;
        if (hue < 0.0f) hue += 1.0f;
        // Adding 1 to a tiny negative hue can round to exactly 1, which belongs at 0.
        if (hue >= 1.0f) hue -= 1.0f;
    }
    // Black has no largest channel to divide by.
    const float saturation = maxC > 0.0f ? delta / maxC : 0.0f;
    return {hue, saturation, maxC};
}

platform::Color HsvToRgb(const glm::vec3& hsv) {
    const float h = hsv.x - std::floor(hsv.x);
    const float s = std::clamp(hsv.y, 0.0f, 1.0f);
    const float v = hsv.z;
    if (s == 0.0f) return {v, v, v, 1.0f};
    const float sector = h * 6.0f;
    // The remainder folds a sector of exactly 6, possible through rounding, back to 0. Example:
    // hue 0.25 at full saturation and value gives sector 1.5, so i = 1, f = 0.5, q = 0.5 and the
    // colour (0.5, 1, 0).
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void MultiColorChange::OnStart() {
    if (text) color = text->color;
}

void MultiColorChange::OnUpdate() {
    if (!text) return;
    glm::vec3 hsv = RgbToHsv(color);
    hsv.x += kHueStep;
    if (hsv.x >= 1.0f) hsv.x -= 1.0f;
    color = HsvToRgb(hsv);
    text->color = color;
}

}  // namespace lr::menu
