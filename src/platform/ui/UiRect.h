#pragma once

#include <algorithm>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace lr::platform {

// An axis-aligned rectangle, y up (min is the bottom-left corner). Used both in canvas
// reference units and in screen pixels.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Point at fractions of the rectangle (0,0 bottom-left, 1,1 top-right).
    glm::vec2 At(glm::vec2 fraction) const { return min + size() * fraction; }
    // Edges included, so a tap on a shared border reaches the widget drawn on top.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }

    UiRect Intersect(const UiRect& o) const {
        UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
        if (r.max.x < r.min.x) r.max.x = r.min.x;
        if (r.max.y < r.min.y) r.max.y = r.min.y;
        return r;
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace lr::platform
