/*
 * Paints icons from code instead of loading image files. DrawSpriteArt lowercases the requested
 * name, and the first keyword found in it picks a drawing function. That function stacks layers on
 * a square float canvas, each layer being a signed distance function and a colour, with later
 * layers covering earlier ones. Only after a match is the canvas converted to 8-bit RGBA and
 * written to the caller's image; an unmatched name returns false and leaves that image untouched.
 */
#include "platform/backends/sdl/SpriteArt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

namespace lr::platform {

namespace {

using glm::vec2;
using glm::vec4;

// Takes 0xRRGGBB and scales each byte to 0..1, so the red of 0xF2A922 becomes 242 / 255, about
// 0.95. Alpha is passed separately.
vec4 Hex(unsigned hex, float a = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, a};
}

// Signed distances in the picture's unit square ([-1, 1], y up): negative inside.
float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}
// The half size includes the rounding: the box is shrunk by r, measured, then grown by r again.
// With half 0.62 by 0.48 and r 0.12, a point 0.62 right of the centre gives q = (0.12, -0.36), so
// 0.12 + 0 - 0.12 = 0, exactly on the edge.
float Box(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A line with round ends, where w is half its thickness. The point is projected onto the line and
// h clamped to 0..1, so beyond an end the distance runs to that end. The two ends must differ, as
// their squared distance is the divisor.
float Segment(vec2 p, vec2 a, vec2 b, float w) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - w;
}
// Keeps the smallest squared distance to an edge and takes one square root at the end. The sign
// starts positive and flips at each edge crossed by a horizontal ray from p, so an odd number of
// crossings means inside. This holds for concave outlines and for either vertex order, which lets
// callers mirror a shape by negating x.
template <std::size_t N>
float Polygon(vec2 p, const std::array<vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        // The order of the arguments matters. A repeated vertex makes a zero-length edge, whose
        // division gives NaN, and std::min then keeps its first argument, d.
        d = std::min(d, glm::dot(b, b));
        // One end is compared with >= and the other with <, so a ray passing exactly through a
        // shared vertex is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// An arc of a ring from angle a0 to a1 (radians, counter-clockwise from +x).
float Arc(vec2 p, vec2 c, float r, float w, float a0, float a1) {
    const vec2 q = p - c;
    // atan2 gives -pi to pi, and the angle is then raised by whole turns until it reaches a0. A
    // range may therefore run past pi: for 1.5 to 4.8, an angle of -2 becomes 4.28 and counts as
    // inside. It is never lowered, so a0 should not be below -pi.
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 6.2831853f;
    if (a <= a1) return std::abs(glm::length(q) - r) - w;
    // Outside the angle range the nearer end point decides, which gives the arc round caps of
    // radius w.
    const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0)), e1 = c + r * vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - w;
}
// Ten corners, 36 degrees apart, starting with an outer one straight up. Even indices lie on the
// outer radius and odd ones on the inner, making five points.
std::array<vec2, 10> Star(vec2 c, float outer, float inner) {
    std::array<vec2, 10> v{};
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 ? inner : outer;
        v[static_cast<std::size_t>(i)] = c + r * vec2(std::cos(a), std::sin(a));
    }
    return v;
}

// A float canvas with straight-alpha "over" compositing and one-pixel antialiasing.
struct Art {
    int n;
    std::vector<vec4> px;
    // The canvas is size by size, row by row from the top, and starts fully transparent.
    explicit Art(int size) : n(size), px(static_cast<std::size_t>(size * size), vec4(0.0f)) {}

    // Evaluates the distance function at each pixel centre. Callers combine shapes inside that
    // function: min joins two, max keeps their overlap, max with a negated distance cuts a hole,
    // subtracting a number grows a shape and adding one shrinks it.
    template <class F>
    void Fill(F&& sdf, vec4 color) {
        // The square is 2 units wide, so at 64 pixels one pixel is 0.03125 units.
        const float pixel = 2.0f / static_cast<float>(n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Rows run downwards while the drawing space has y up, hence the flipped second
                // coordinate.
                const vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                             1.0f - (static_cast<float>(y) + 0.5f) * pixel);
                // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel
                // outside, with 0.5 on the edge itself. This relies on the function returning real
                // distances, not just a sign.
                const float cover = std::clamp(0.5f - sdf(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0) continue;
                vec4& d = px[static_cast<std::size_t>(y * n + x)];
                const float a = color.a * cover;
                const float outA = a + d.a * (1 - a);
                if (outA <= 0) continue;
                // Dividing by the resulting alpha keeps the colour unpremultiplied. White at half
                // coverage on an empty pixel gives 1 * 0.5 / 0.5 = 1, so soft edges stay white
                // with alpha 0.5 and do not turn grey.
                const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(d) * d.a * (1 - a)) / outA;
                d = vec4(rgb, outA);
            }
    }
    // Drop shadow of a shape: offset down, soft.
    template <class F>
    void Shadow(F&& sdf, float alpha = 0.25f) {
        // Sampling 0.06 higher moves the shape down by 0.06, and subtracting 0.02 makes it
        // slightly larger. Call this before filling the shape, or the shadow lands on top of it.
        Fill([&](vec2 p) { return sdf(p + vec2(0, 0.06f)) - 0.02f; }, vec4(0, 0, 0, alpha));
    }
    // Clamps before rounding so that no channel can wrap in its byte: alpha 0.55 becomes 140. The
    // top row comes first and alpha stays straight.
    void Store(SpriteImage& out) const {
        out.width = out.height = n;
        out.rgba.resize(px.size() * 4);
        for (std::size_t i = 0; i < px.size(); ++i)
            for (int c = 0; c < 4; ++c)
                out.rgba[i * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(px[i][c], 0.0f, 1.0f) * 255.0f));
    }
};

const vec4 kWhite = Hex(0xFFFFFF);

void Coin(Art& a) {
    a.Shadow([](vec2 p) { return Circle(p, {0, 0}, 0.9f); });
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.9f); }, Hex(0xD98E16));
    // The inner discs sit 0.03 above the dark one, so the rim is 0.07 thick at the bottom and only
    // 0.01 at the top, like a raised edge.
    a.Fill([](vec2 p) { return Circle(p, {0, 0.03f}, 0.86f); }, Hex(0xF2A922));
    a.Fill([](vec2 p) { return Circle(p, {0, 0.03f}, 0.68f); }, Hex(0xFFC933));
    const auto star = Star({0, 0.02f}, 0.46f, 0.2f);
    a.Fill([&](vec2 p) { return Polygon(p, star); }, Hex(0xFFE88A));
    // The glint runs along radius 0.77, midway between the discs of 0.68 and 0.86, on the upper
    // left.
    a.Fill([](vec2 p) { return Arc(p, {0, 0.03f}, 0.77f, 0.035f, 1.9f, 2.9f); }, Hex(0xFFFFFF, 0.55f));
}

// The whole gem is filled first and the facets are laid over it. The right-hand parts get no facet
// and keep the base blue.
void Sapphire(Art& a) {
    const std::array<vec2, 5> gem = {vec2(-0.9f, 0.3f), vec2(-0.5f, 0.75f), vec2(0.5f, 0.75f),
                                     vec2(0.9f, 0.3f), vec2(0, -0.9f)};
    a.Shadow([&](vec2 p) { return Polygon(p, gem); });
    a.Fill([&](vec2 p) { return Polygon(p, gem); }, Hex(0x2F6FF0));
    const std::array<vec2, 3> crown = {vec2(-0.5f, 0.75f), vec2(0.5f, 0.75f), vec2(0, 0.3f)};
    a.Fill([&](vec2 p) { return Polygon(p, crown); }, Hex(0x8FD0FF));
    const std::array<vec2, 3> left = {vec2(-0.9f, 0.3f), vec2(-0.3f, 0.3f), vec2(0, -0.9f)};
    a.Fill([&](vec2 p) { return Polygon(p, left); }, Hex(0x1E4FC4));
    const std::array<vec2, 3> mid = {vec2(-0.3f, 0.3f), vec2(0.3f, 0.3f), vec2(0, -0.9f)};
    a.Fill([&](vec2 p) { return Polygon(p, mid); }, Hex(0x4A95FF));
    const std::array<vec2, 3> sideL = {vec2(-0.9f, 0.3f), vec2(-0.5f, 0.75f), vec2(-0.3f, 0.3f)};
    a.Fill([&](vec2 p) { return Polygon(p, sideL); }, Hex(0x5AA8FF));
    a.Fill([](vec2 p) { return Segment(p, {-0.35f, 0.62f}, {-0.1f, 0.62f}, 0.04f); }, Hex(0xFFFFFF, 0.8f));
}

// Negative ranks count as 0, and the eight colours repeat: rank 8 looks like rank 0 again.
vec4 TierColor(int rank) {
    static const unsigned tiers[] = {0xB7793F, 0xB9C3CF, 0xF4C430, 0x2ECC71,
                                     0x2F7BFF, 0xE0384A, 0x9B59D6, 0x35E0E8};
    return Hex(tiers[static_cast<std::size_t>(std::max(rank, 0)) % 8]);
}

// Rank sets three things: the colour, one to three chevrons, and a star from rank 3 on. Rank 5
// takes the sixth colour, 5 % 3 + 1 = 3 chevrons and the star.
void Badge(Art& a, int rank) {
    const std::array<vec2, 6> shield = {vec2(-0.78f, 0.85f), vec2(0.78f, 0.85f),  vec2(0.78f, 0.05f),
                                        vec2(0.0f, -0.92f),  vec2(-0.78f, 0.05f), vec2(-0.78f, 0.85f)};
    const vec4 c = TierColor(rank);
    a.Shadow([&](vec2 p) { return Polygon(p, shield) - 0.04f; });
    a.Fill([&](vec2 p) { return Polygon(p, shield) - 0.04f; }, vec4(glm::vec3(c) * 0.7f, 1));
    // The dark shield was grown by 0.04 and this one is shrunk by 0.1, leaving a border 0.14 wide.
    a.Fill([&](vec2 p) { return Polygon(p, shield) + 0.1f; }, c);
    const int chevrons = rank % 3 + 1;
    for (int i = 0; i < chevrons; ++i) {
        const float y = 0.25f - 0.32f * static_cast<float>(i);
        a.Fill(
            [&](vec2 p) {
                return std::min(Segment(p, {-0.42f, y + 0.2f}, {0, y}, 0.09f),
                                Segment(p, {0, y}, {0.42f, y + 0.2f}, 0.09f));
            },
            kWhite);
    }
    if (rank >= 3) {
        const auto star = Star({0, 0.6f}, 0.2f, 0.09f);
        a.Fill([&](vec2 p) { return Polygon(p, star); }, kWhite);
    }
}

void Check(Art& a) {
    a.Shadow([](vec2 p) { return Circle(p, {0, 0}, 0.88f); });
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.88f); }, Hex(0x2ECC71));
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.42f, 0.02f}, {-0.12f, -0.3f}, 0.11f),
                            Segment(p, {-0.12f, -0.3f}, {0.45f, 0.35f}, 0.11f));
        },
        kWhite);
}

void Lock(Art& a) {
    a.Fill([](vec2 p) { return Arc(p, {0, 0.2f}, 0.38f, 0.1f, 0.0f, 3.14159f); }, Hex(0xC9CED6));
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.38f, 0.2f}, {-0.38f, -0.05f}, 0.1f),
                            Segment(p, {0.38f, 0.2f}, {0.38f, -0.05f}, 0.1f));
        },
        Hex(0xC9CED6));
    // Drawn after the shackle, whose legs reach down to -0.15 while the body's top is at 0.1, so
    // the body hides their ends.
    a.Fill([](vec2 p) { return Box(p, {0, -0.38f}, {0.62f, 0.48f}, 0.12f); }, Hex(0xF4B82E));
    a.Fill(
        [](vec2 p) {
            return std::min(Circle(p, {0, -0.3f}, 0.12f), Box(p, {0, -0.48f}, {0.05f, 0.16f}, 0.04f));
        },
        Hex(0x7A5310));
}

void Music(Art& a) {
    a.Fill(
        [](vec2 p) {
            // Note heads, stems and beam are joined into one distance, so the overlaps are
            // composited once and show no seams.
            float d = std::min(Circle(p, {-0.42f, -0.5f}, 0.24f), Circle(p, {0.42f, -0.35f}, 0.24f));
            d = std::min(d, Box(p, {-0.22f, 0.1f}, {0.06f, 0.62f}, 0.02f));
            d = std::min(d, Box(p, {0.62f, 0.24f}, {0.06f, 0.62f}, 0.02f));
            const std::array<vec2, 4> beam = {vec2(-0.28f, 0.72f), vec2(0.68f, 0.86f), vec2(0.68f, 0.6f),
                                              vec2(-0.28f, 0.46f)};
            return std::min(d, Polygon(p, beam));
        },
        kWhite);
}

void Speaker(Art& a) {
    const std::array<vec2, 6> body = {vec2(-0.8f, 0.25f),  vec2(-0.4f, 0.25f),  vec2(0.05f, 0.65f),
                                      vec2(0.05f, -0.65f), vec2(-0.4f, -0.25f), vec2(-0.8f, -0.25f)};
    a.Fill([&](vec2 p) { return Polygon(p, body) - 0.03f; }, kWhite);
    // Both waves are centred on the wide end of the cone and span 0.9 radians either side of
    // straight right.
    a.Fill([](vec2 p) { return Arc(p, {0.05f, 0}, 0.35f, 0.07f, -0.9f, 0.9f); }, kWhite);
    a.Fill([](vec2 p) { return Arc(p, {0.05f, 0}, 0.68f, 0.07f, -0.9f, 0.9f); }, kWhite);
}

void Vibrate(Art& a) {
    a.Fill([](vec2 p) { return Box(p, {0, 0}, {0.34f, 0.68f}, 0.1f); }, kWhite);
    // The screen is painted dark, not cut out, so the background does not show through it.
    a.Fill([](vec2 p) { return Box(p, {0, 0.05f}, {0.24f, 0.48f}, 0.03f); }, Hex(0x2B3440));
    for (float s : {-1.0f, 1.0f}) {
        a.Fill([&](vec2 p) { return Segment(p, {s * 0.55f, 0.3f}, {s * 0.55f, -0.3f}, 0.05f); }, kWhite);
        a.Fill([&](vec2 p) { return Segment(p, {s * 0.75f, 0.2f}, {s * 0.75f, -0.2f}, 0.05f); }, kWhite);
    }
}

void Swipe(Art& a) {
    for (float s : {-1.0f, 1.0f}) {
        // Multiplying x by s mirrors the arrowhead. Its inner edge at 0.45 lies under the end of
        // the bar at 0.5, so no gap opens between them.
        const std::array<vec2, 3> head = {vec2(s * 0.88f, 0), vec2(s * 0.45f, 0.38f),
                                          vec2(s * 0.45f, -0.38f)};
        a.Fill([&](vec2 p) { return Polygon(p, head); }, kWhite);
    }
    a.Fill([](vec2 p) { return Box(p, {0, 0}, {0.5f, 0.12f}, 0.05f); }, kWhite);
}

void Tap(Art& a) {
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.3f); }, kWhite);
    // The absolute value turns the circle's outline into a ring 0.07 thick on each side, from
    // radius 0.55 to 0.69.
    a.Fill([](vec2 p) { return std::abs(Circle(p, {0, 0}, 0.62f)) - 0.07f; }, Hex(0xFFFFFF, 0.7f));
}

void Pause(Art& a) {
    a.Fill(
        [](vec2 p) {
            return std::min(Box(p, {-0.3f, 0}, {0.16f, 0.62f}, 0.06f),
                            Box(p, {0.3f, 0}, {0.16f, 0.62f}, 0.06f));
        },
        kWhite);
}

void Play(Art& a) {
    const std::array<vec2, 3> t = {vec2(-0.4f, 0.65f), vec2(0.7f, 0), vec2(-0.4f, -0.65f)};
    a.Fill([&](vec2 p) { return Polygon(p, t) - 0.06f; }, kWhite);
}

void Restart(Art& a) {
    // The arc covers 5 of about 6.28 radians, leaving a gap on the right. The arrowhead sits over
    // its start, at 0.6 radians.
    a.Fill([](vec2 p) { return Arc(p, {0, 0}, 0.58f, 0.13f, 0.6f, 5.6f); }, kWhite);
    const std::array<vec2, 3> head = {vec2(0.2f, 0.62f), vec2(0.78f, 0.78f), vec2(0.62f, 0.16f)};
    a.Fill([&](vec2 p) { return Polygon(p, head); }, kWhite);
}

void Home(Art& a) {
    const std::array<vec2, 3> roof = {vec2(-0.85f, 0.05f), vec2(0, 0.8f), vec2(0.85f, 0.05f)};
    a.Fill([&](vec2 p) { return Polygon(p, roof) - 0.04f; }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, -0.35f}, {0.55f, 0.42f}, 0.04f); }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, -0.5f}, {0.15f, 0.28f}, 0.03f); }, Hex(0x2B3440));
}

void Wrench(Art& a) {
    a.Fill(
        [](vec2 p) {
            const float handle = Segment(p, {-0.5f, -0.5f}, {0.25f, 0.25f}, 0.14f);
            const float head = Circle(p, {0.42f, 0.42f}, 0.34f);
            // Taking the maximum with the negated box cuts the jaw out of the head, so that area
            // stays transparent.
            return std::max(std::min(handle, head), -Box(p, {0.58f, 0.58f}, {0.14f, 0.14f}, 0.02f));
        },
        kWhite);
}

void Video(Art& a) {
    a.Fill([](vec2 p) { return Box(p, {0, 0}, {0.85f, 0.6f}, 0.18f); }, kWhite);
    const std::array<vec2, 3> t = {vec2(-0.22f, 0.32f), vec2(0.36f, 0), vec2(-0.22f, -0.32f)};
    a.Fill([&](vec2 p) { return Polygon(p, t) - 0.03f; }, Hex(0xE0384A));
}

void Arrow(Art& a, bool right) {
    // The sign mirrors one chevron: its tip is at x = 0.35 for right and at -0.35 for left.
    const float s = right ? 1.0f : -1.0f;
    a.Fill(
        [&](vec2 p) {
            return std::min(Segment(p, {-s * 0.25f, 0.6f}, {s * 0.35f, 0}, 0.15f),
                            Segment(p, {s * 0.35f, 0}, {-s * 0.25f, -0.6f}, 0.15f));
        },
        kWhite);
}

void StarIcon(Art& a, vec4 color) {
    const auto star = Star({0, -0.03f}, 0.92f, 0.42f);
    a.Shadow([&](vec2 p) { return Polygon(p, star) + 0.02f; });
    a.Fill([&](vec2 p) { return Polygon(p, star) + 0.02f; }, color);
}

void Close(Art& a) {
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.13f),
                            Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f));
        },
        kWhite);
}

void Gear(Art& a) {
    a.Fill(
        [](vec2 p) {
            float d = Circle(p, {0, 0}, 0.58f);
            for (int i = 0; i < 8; ++i) {
                // Eight teeth, 45 degrees apart. Each starts inside the 0.58 disc and, with its
                // round cap, reaches 0.8 + 0.12 = 0.92 from the centre. The hole is cut last so
                // that it goes through everything.
                const float ang = static_cast<float>(i) * 0.785398f;
                const vec2 dir(std::cos(ang), std::sin(ang));
                d = std::min(d, Segment(p, dir * 0.5f, dir * 0.8f, 0.12f));
            }
            return std::max(d, -Circle(p, {0, 0}, 0.24f));
        },
        kWhite);
}

void Bolt(Art& a) {
    const std::array<vec2, 6> bolt = {vec2(0.15f, 0.9f),  vec2(-0.55f, -0.05f), vec2(-0.05f, -0.05f),
                                      vec2(-0.2f, -0.9f), vec2(0.55f, 0.12f),   vec2(0.05f, 0.12f)};
    a.Shadow([&](vec2 p) { return Polygon(p, bolt); });
    a.Fill([&](vec2 p) { return Polygon(p, bolt); }, Hex(0x39D5FF));
}

void Target(Art& a) {
    // Full discs from largest to smallest, each covering the middle of the one before; the order
    // is what makes the rings.
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.88f); }, Hex(0xE0384A));
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.64f); }, kWhite);
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.4f); }, Hex(0xE0384A));
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.16f); }, kWhite);
}

void Trophy(Art& a) {
    const vec4 gold = Hex(0xFFC933);
    // A disc cut flat at y = 0.75, just below its own top at 0.85, forms the rim of the cup.
    a.Fill([](vec2 p) { return std::max(Circle(p, {0, 0.3f}, 0.55f), p.y - 0.75f); }, gold);
    a.Fill(
        [](vec2 p) {
            return std::min(Arc(p, {-0.55f, 0.4f}, 0.22f, 0.06f, 1.5f, 4.8f),
                            Arc(p, {0.55f, 0.4f}, 0.22f, 0.06f, -1.6f, 1.6f));
        },
        gold);
    a.Fill(
        [](vec2 p) {
            return std::min(Box(p, {0, -0.42f}, {0.1f, 0.22f}, 0.02f),
                            Box(p, {0, -0.72f}, {0.42f, 0.1f}, 0.04f));
        },
        Hex(0xE09A1C));
}

void Road(Art& a) {
    const std::array<vec2, 4> road = {vec2(-0.3f, 0.85f), vec2(0.3f, 0.85f), vec2(0.8f, -0.85f),
                                      vec2(-0.8f, -0.85f)};
    a.Fill([&](vec2 p) { return Polygon(p, road); }, Hex(0x4B5059));
    for (int i = 0; i < 3; ++i) {
        // The three dashes sit at 0.6, 0 and -0.6 and their half width grows from 0.04 to 0.08
        // towards the bottom, matching the road's perspective.
        const float y = 0.6f - 0.6f * static_cast<float>(i);
        a.Fill(
            [&](vec2 p) {
                return Box(p, {0, y}, {0.04f + 0.02f * static_cast<float>(i), 0.14f}, 0.01f);
            },
            kWhite);
    }
}

void Car(Art& a) {
    a.Fill([](vec2 p) { return Box(p, {0, -0.12f}, {0.85f, 0.26f}, 0.12f); }, kWhite);
    const std::array<vec2, 4> cab = {vec2(-0.5f, 0.12f), vec2(-0.28f, 0.5f), vec2(0.32f, 0.5f),
                                     vec2(0.55f, 0.12f)};
    a.Fill([&](vec2 p) { return Polygon(p, cab) - 0.03f; }, kWhite);
    // The wheels come last so that they cover the lower edge of the body.
    a.Fill(
        [](vec2 p) {
            return std::min(Circle(p, {-0.48f, -0.42f}, 0.2f), Circle(p, {0.48f, -0.42f}, 0.2f));
        },
        Hex(0x2B3440));
}

void Flag(Art& a) {
    a.Fill([](vec2 p) { return Box(p, {-0.55f, 0}, {0.06f, 0.85f}, 0.03f); }, kWhite);
    const std::array<vec2, 4> cloth = {vec2(-0.5f, 0.82f), vec2(0.7f, 0.62f), vec2(0.6f, 0.08f),
                                       vec2(-0.5f, 0.12f)};
    a.Fill([&](vec2 p) { return Polygon(p, cloth); }, Hex(0xE0384A));
}

void Cone(Art& a) {
    const std::array<vec2, 3> cone = {vec2(0, 0.85f), vec2(0.5f, -0.6f), vec2(-0.5f, -0.6f)};
    a.Fill([&](vec2 p) { return Polygon(p, cone); }, Hex(0xFF7418));
    // Intersecting the band with the cone makes the stripe end on the sloping sides, although the
    // box itself is wider.
    a.Fill([&](vec2 p) { return std::max(Box(p, {0, 0.0f}, {0.6f, 0.1f}, 0), Polygon(p, cone)); }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, -0.7f}, {0.75f, 0.12f}, 0.04f); }, Hex(0xFF7418));
}

void Heli(Art& a) {
    a.Fill(
        [](vec2 p) {
            return std::min(Circle(p, {-0.15f, -0.1f}, 0.38f), Segment(p, {0, -0.05f}, {0.85f, 0.1f}, 0.08f));
        },
        kWhite);
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.85f, 0.45f}, {0.6f, 0.45f}, 0.05f),
                            Box(p, {-0.15f, 0.36f}, {0.05f, 0.1f}, 0));
        },
        kWhite);
    a.Fill([](vec2 p) { return Segment(p, {-0.55f, -0.62f}, {0.25f, -0.62f}, 0.05f); }, kWhite);
}

void Dot(Art& a) {
    a.Shadow([](vec2 p) { return Circle(p, {0, 0}, 0.85f); });
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.85f); }, kWhite);
}

// Matches anywhere in the name, not only whole words, so "unlock" contains "lock".
bool Has(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

// Reads the last run of digits, even with other characters after it: "rank12_icon" gives 12. A
// name without digits gives 0, and a number too large for int makes std::stoi throw.
int TrailingNumber(const std::string& s) {
    std::size_t end = s.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(s[end - 1]))) --end;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(s[begin - 1]))) --begin;
    return begin < end ? std::stoi(s.substr(begin, end - begin)) : 0;
}

}  // namespace

// The order of the tests is part of the behaviour, since a name can contain several keywords.
// "restart" must come before "start", and "start" before "star"; likewise "missionpoint" before
// "mission". "level_complete" becomes a check mark because "complete" is tested before "level".
// The short names "ad", "x" and "mp" are compared whole, as a substring test for "ad" would also
// catch "road". Put a new keyword above any test that would already match it.
bool DrawSpriteArt(std::string_view name, int size, SpriteImage& out) {
    std::string n(name);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Art a(size);
    if (Has(n, "coin"))
        Coin(a);
    else if (Has(n, "sapphire") || Has(n, "gem") || Has(n, "diamond"))
        Sapphire(a);
    else if (Has(n, "rank") || Has(n, "badge") || Has(n, "reset"))
        Badge(a, TrailingNumber(n));
    else if (Has(n, "check") || Has(n, "complete") || Has(n, "done") || Has(n, "tick"))
        Check(a);
    else if (Has(n, "lock"))
        Lock(a);
    else if (Has(n, "music"))
        Music(a);
    else if (Has(n, "sound") || Has(n, "speaker") || Has(n, "audio") || Has(n, "sfx"))
        Speaker(a);
    else if (Has(n, "vibra") || Has(n, "phone"))
        Vibrate(a);
    else if (Has(n, "swipe") || Has(n, "control"))
        Swipe(a);
    else if (Has(n, "tap") || Has(n, "touch"))
        Tap(a);
    else if (Has(n, "pause"))
        Pause(a);
    else if (Has(n, "restart") || Has(n, "retry") || Has(n, "replay") || Has(n, "again"))
        Restart(a);
    else if (Has(n, "video") || Has(n, "film") || n == "ad" || Has(n, "advert"))
        Video(a);
    else if (Has(n, "play") || Has(n, "start"))
        Play(a);
    else if (Has(n, "home") || Has(n, "menu"))
        Home(a);
    else if (Has(n, "garage") || Has(n, "wrench") || Has(n, "upgrade") || Has(n, "tool"))
        Wrench(a);
    else if (Has(n, "left") || Has(n, "prev") || Has(n, "back"))
        Arrow(a, false);
    else if (Has(n, "right") || Has(n, "next") || Has(n, "arrow"))
        Arrow(a, true);
    else if (Has(n, "close") || Has(n, "cross") || n == "x")
        Close(a);
    else if (Has(n, "setting") || Has(n, "gear") || Has(n, "cog"))
        Gear(a);
    else if (Has(n, "boost") || Has(n, "bolt") || Has(n, "speed") || Has(n, "lightning"))
        Bolt(a);
    else if (Has(n, "exp") || Has(n, "xp") || Has(n, "level") || Has(n, "star"))
        StarIcon(a, Hex(0xB57BFF));
    else if (n == "mp" || Has(n, "mission point") || Has(n, "missionpoint"))
        StarIcon(a, Hex(0x2ECC71));
    else if (Has(n, "mission") || Has(n, "target") || Has(n, "goal"))
        Target(a);
    else if (Has(n, "trophy") || Has(n, "best") || Has(n, "record") || Has(n, "score"))
        Trophy(a);
    else if (Has(n, "distance") || Has(n, "road") || Has(n, "meter"))
        Road(a);
    else if (Has(n, "car") || Has(n, "traffic") || Has(n, "overtake"))
        Car(a);
    else if (Has(n, "heli") || Has(n, "rocket") || Has(n, "missile"))
        Heli(a);
    else if (Has(n, "cone") || Has(n, "obstacle"))
        Cone(a);
    else if (Has(n, "flag") || Has(n, "finish"))
        Flag(a);
    else if (Has(n, "knob") || Has(n, "handle") || Has(n, "dot") || Has(n, "circle") || Has(n, "round"))
        Dot(a);
    else
        return false;
    a.Store(out);
    return true;
}

}  // namespace lr::platform
