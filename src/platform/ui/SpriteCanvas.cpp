/*
 * Converts the float canvas to 8-bit RGBA, clamping each channel to 0..1 and rounding, so 0.5 is
 * stored as 128.
 */
#include "platform/ui/SpriteCanvas.h"

namespace lr::platform {

void SpriteCanvas::Store(SpriteImage& out) const {
    out.width = out.height = n;
    out.rgba.resize(px.size() * 4);
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 4; ++c)
            out.rgba[i * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(px[i][c], 0.0f, 1.0f) * 255.0f));
}

}  // namespace lr::platform
