#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace lr::platform {

// A sprite's picture: RGBA pixels, straight alpha, rows top-down.
struct SpriteImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// What content draws its sprite pictures with: shapes as signed distances in the picture's unit
// square, filled onto a canvas with antialiasing. The renderer draws a sprite's art once per
// size and keeps it.
namespace sdf {

using glm::vec2;
using glm::vec4;

// A colour from 0xRRGGBB.
inline vec4 Hex(unsigned hex, float a = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, a};
}

// Signed distances in the picture's unit square ([-1, 1], y up): negative inside.
inline float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
inline float Box(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
inline float Segment(vec2 p, vec2 a, vec2 b, float w) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - w;
}
template <std::size_t N>
float Polygon(vec2 p, const std::array<vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// An arc of a ring from angle a0 to a1 (radians, counter-clockwise from +x).
inline float Arc(vec2 p, vec2 c, float r, float w, float a0, float a1) {
    const vec2 q = p - c;
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 6.2831853f;
    if (a <= a1) return std::abs(glm::length(q) - r) - w;
    const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0)), e1 = c + r * vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - w;
}
inline std::array<vec2, 10> Star(vec2 c, float outer, float inner) {
    std::array<vec2, 10> v{};
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 ? inner : outer;
        v[static_cast<std::size_t>(i)] = c + r * vec2(std::cos(a), std::sin(a));
    }
    return v;
}

}  // namespace sdf

// A float canvas with straight-alpha "over" compositing and one-pixel antialiasing.
class SpriteCanvas {
public:
    explicit SpriteCanvas(int size) : n(size), px(static_cast<std::size_t>(size * size), glm::vec4(0.0f)) {}
    int size() const { return n; }

    template <class F>
    void Fill(F&& shape, glm::vec4 color) {
        const float pixel = 2.0f / static_cast<float>(n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const glm::vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                                  1.0f - (static_cast<float>(y) + 0.5f) * pixel);
                const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0) continue;
                glm::vec4& d = px[static_cast<std::size_t>(y * n + x)];
                const float a = color.a * cover;
                const float outA = a + d.a * (1 - a);
                if (outA <= 0) continue;
                const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(d) * d.a * (1 - a)) / outA;
                d = glm::vec4(rgb, outA);
            }
    }
    // Drop shadow of a shape: offset down, soft.
    template <class F>
    void Shadow(F&& shape, float alpha = 0.25f) {
        Fill([&](glm::vec2 p) { return shape(p + glm::vec2(0, 0.06f)) - 0.02f; }, glm::vec4(0, 0, 0, alpha));
    }
    void Store(SpriteImage& out) const;

private:
    int n;
    std::vector<glm::vec4> px;
};

}  // namespace lr::platform
