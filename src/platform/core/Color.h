#pragma once

#include <glm/vec4.hpp>

namespace lr::platform {

// RGBA, each channel 0..1 (r, g, b, a members).
using Color = glm::vec4;

inline Color Rgb(int hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

}  // namespace lr::platform
