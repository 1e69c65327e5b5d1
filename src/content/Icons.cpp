// The game's icons: coins, sapphires, rank badges, mission and settings icons.
#include "content/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/SpriteCanvas.h"

namespace lr::content::icons {

using namespace platform::sdf;

namespace {

const vec4 kWhite = Hex(0xFFFFFF);

// Ranks below 0 take the first colour, and from rank 8 on the colours start again: rank 9 gives 9
// % 8 = 1, the same as rank 1. The modulo must follow the table's length.
vec4 TierColor(int rank) {
    static const unsigned tiers[] = {0xB7793F, 0xB9C3CF, 0xF4C430, 0x2ECC71,
                                     0x2F7BFF, 0xE0384A, 0x9B59D6, 0x35E0E8};
    return Hex(tiers[static_cast<std::size_t>(std::max(rank, 0)) % 8]);
}

// The badge is painted back to front, since a later fill covers an earlier one. Colours repeat
// after 8 ranks and chevrons after 3, so from rank 3 on a badge comes back after 24 ranks: rank 27
// looks like rank 3.
void BadgePicture(platform::SpriteCanvas& a, int rank) {
    const std::array<vec2, 6> shield = {vec2(-0.78f, 0.85f), vec2(0.78f, 0.85f),  vec2(0.78f, 0.05f),
                                        vec2(0.0f, -0.92f),  vec2(-0.78f, 0.05f), vec2(-0.78f, 0.85f)};
    const vec4 c = TierColor(rank);
    // The shapes are signed distances, negative inside the outline, so subtracting 0.04 grows the
    // shield and rounds its corners. The lambdas capture locals by reference, so they are valid
    // only while those locals exist.
    a.Shadow([&](vec2 p) { return Polygon(p, shield) - 0.04f; });
    a.Fill([&](vec2 p) { return Polygon(p, shield) - 0.04f; }, vec4(glm::vec3(c) * 0.7f, 1));
    // Adding 0.1 shrinks the shield instead. Over the darker one beneath, grown by 0.04, this
    // leaves a rim about 0.14 wide at 70% of the tier's colour.
    a.Fill([&](vec2 p) { return Polygon(p, shield) + 0.1f; }, c);
    // Ranks 0, 1 and 2 show one, two and three chevrons, then the count starts over: rank 4 gives
    // 4 % 3 + 1 = 2.
    const int chevrons = rank % 3 + 1;
    for (int i = 0; i < chevrons; ++i) {
        const float y = 0.25f - 0.32f * static_cast<float>(i);
        a.Fill(
            [&](vec2 p) {
                // The smaller of two distances is the union of the two shapes, so both strokes
                // become a single V with its corner at (0, y).
                return std::min(Segment(p, {-0.42f, y + 0.2f}, {0, y}, 0.09f),
                                Segment(p, {0, y}, {0.42f, y + 0.2f}, 0.09f));
            },
            kWhite);
    }
    // Rank 3 has one chevron again, like rank 0; the star marks that the first round of chevrons
    // is complete.
    if (rank >= 3) {
        const auto star = Star({0, 0.6f}, 0.2f, 0.09f);
        a.Fill([&](vec2 p) { return Polygon(p, star); }, kWhite);
    }
}

void Arrow(platform::SpriteCanvas& a, bool right) {
    // The sign mirrors x. To the right the tip is at 0.35 and the tails at -0.25; to the left
    // these become -0.35 and 0.25.
    const float s = right ? 1.0f : -1.0f;
    a.Fill(
        [&](vec2 p) {
            return std::min(Segment(p, {-s * 0.25f, 0.6f}, {s * 0.35f, 0}, 0.15f),
                            Segment(p, {s * 0.35f, 0}, {-s * 0.25f, -0.6f}, 0.15f));
        },
        kWhite);
}

void StarIcon(platform::SpriteCanvas& a, vec4 color) {
    const auto star = Star({0, -0.03f}, 0.92f, 0.42f);
    a.Shadow([&](vec2 p) { return Polygon(p, star) + 0.02f; });
    a.Fill([&](vec2 p) { return Polygon(p, star) + 0.02f; }, color);
}

}  // namespace

void Coin(platform::SpriteCanvas& a) {
    a.Shadow([](vec2 p) { return Circle(p, {0, 0}, 0.9f); });
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.9f); }, Hex(0xD98E16));
    // The face is 0.04 smaller than the edge disc and moved up by 0.03. At the bottom 0.9 - 0.83 =
    // 0.07 of the dark edge stays visible, at the top just 0.9 - 0.89 = 0.01, which reads as
    // thickness.
    a.Fill([](vec2 p) { return Circle(p, {0, 0.03f}, 0.86f); }, Hex(0xF2A922));
    a.Fill([](vec2 p) { return Circle(p, {0, 0.03f}, 0.68f); }, Hex(0xFFC933));
    const auto star = Star({0, 0.02f}, 0.46f, 0.2f);
    a.Fill([&](vec2 p) { return Polygon(p, star); }, Hex(0xFFE88A));
    // Arc angles are radians from +x towards +y, so 1.9 to 2.9 lies at the upper left. Radius 0.77
    // is the middle of the ring between the discs of 0.68 and 0.86.
    a.Fill([](vec2 p) { return Arc(p, {0, 0.03f}, 0.77f, 0.035f, 1.9f, 2.9f); }, Hex(0xFFFFFF, 0.55f));
}

void Sapphire(platform::SpriteCanvas& a) {
    const std::array<vec2, 5> gem = {vec2(-0.9f, 0.3f), vec2(-0.5f, 0.75f), vec2(0.5f, 0.75f),
                                     vec2(0.9f, 0.3f), vec2(0, -0.9f)};
    a.Shadow([&](vec2 p) { return Polygon(p, gem); });
    // The whole outline is filled first as a base. The facets reuse its corner points and leave
    // the right side uncovered, so this blue shows there as a facet of its own.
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

void Check(platform::SpriteCanvas& a) {
    a.Shadow([](vec2 p) { return Circle(p, {0, 0}, 0.88f); });
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.88f); }, Hex(0x2ECC71));
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.42f, 0.02f}, {-0.12f, -0.3f}, 0.11f),
                            Segment(p, {-0.12f, -0.3f}, {0.45f, 0.35f}, 0.11f));
        },
        kWhite);
}

void Lock(platform::SpriteCanvas& a) {
    // From 0 to pi is the upper half circle, ending at x = -0.38 and 0.38 on y = 0.2. The straight
    // legs below start at exactly those two points.
    a.Fill([](vec2 p) { return Arc(p, {0, 0.2f}, 0.38f, 0.1f, 0.0f, 3.14159f); }, Hex(0xC9CED6));
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.38f, 0.2f}, {-0.38f, -0.05f}, 0.1f),
                            Segment(p, {0.38f, 0.2f}, {0.38f, -0.05f}, 0.1f));
        },
        Hex(0xC9CED6));
    // The body's top edge is at -0.38 + 0.48 = 0.1, above the legs' ends at -0.05, so it has to be
    // painted after the shackle to hide them.
    a.Fill([](vec2 p) { return Box(p, {0, -0.38f}, {0.62f, 0.48f}, 0.12f); }, Hex(0xF4B82E));
    a.Fill(
        [](vec2 p) {
            return std::min(Circle(p, {0, -0.3f}, 0.12f), Box(p, {0, -0.48f}, {0.05f, 0.16f}, 0.04f));
        },
        Hex(0x7A5310));
}

void Music(platform::SpriteCanvas& a) {
    a.Fill(
        [](vec2 p) {
            float d = std::min(Circle(p, {-0.42f, -0.5f}, 0.24f), Circle(p, {0.42f, -0.35f}, 0.24f));
            d = std::min(d, Box(p, {-0.22f, 0.1f}, {0.06f, 0.62f}, 0.02f));
            d = std::min(d, Box(p, {0.62f, 0.24f}, {0.06f, 0.62f}, 0.02f));
            // The beam runs from -0.28 to 0.68, the outer sides of the stems (-0.22 - 0.06 and
            // 0.62 + 0.06), and its upper corners match their tops at 0.72 and 0.86. If a stem
            // moves, the beam has to follow.
            const std::array<vec2, 4> beam = {vec2(-0.28f, 0.72f), vec2(0.68f, 0.86f), vec2(0.68f, 0.6f),
                                              vec2(-0.28f, 0.46f)};
            return std::min(d, Polygon(p, beam));
        },
        kWhite);
}

void Speaker(platform::SpriteCanvas& a) {
    const std::array<vec2, 6> body = {vec2(-0.8f, 0.25f),  vec2(-0.4f, 0.25f),  vec2(0.05f, 0.65f),
                                      vec2(0.05f, -0.65f), vec2(-0.4f, -0.25f), vec2(-0.8f, -0.25f)};
    a.Fill([&](vec2 p) { return Polygon(p, body) - 0.03f; }, kWhite);
    a.Fill([](vec2 p) { return Arc(p, {0.05f, 0}, 0.35f, 0.07f, -0.9f, 0.9f); }, kWhite);
    a.Fill([](vec2 p) { return Arc(p, {0.05f, 0}, 0.68f, 0.07f, -0.9f, 0.9f); }, kWhite);
}

void Vibrate(platform::SpriteCanvas& a) {
    a.Fill([](vec2 p) { return Box(p, {0, 0}, {0.34f, 0.68f}, 0.1f); }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, 0.05f}, {0.24f, 0.48f}, 0.03f); }, Hex(0x2B3440));
    for (float s : {-1.0f, 1.0f}) {
        a.Fill([&](vec2 p) { return Segment(p, {s * 0.55f, 0.3f}, {s * 0.55f, -0.3f}, 0.05f); }, kWhite);
        a.Fill([&](vec2 p) { return Segment(p, {s * 0.75f, 0.2f}, {s * 0.75f, -0.2f}, 0.05f); }, kWhite);
    }
}

void Swipe(platform::SpriteCanvas& a) {
    for (float s : {-1.0f, 1.0f}) {
        const std::array<vec2, 3> head = {vec2(s * 0.88f, 0), vec2(s * 0.45f, 0.38f),
                                          vec2(s * 0.45f, -0.38f)};
        a.Fill([&](vec2 p) { return Polygon(p, head); }, kWhite);
    }
    a.Fill([](vec2 p) { return Box(p, {0, 0}, {0.5f, 0.12f}, 0.05f); }, kWhite);
}

void Tap(platform::SpriteCanvas& a) {
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.3f); }, kWhite);
    // The absolute value measures the distance to the outline, so this is a ring from 0.55 to 0.69
    // and not a disc. The centre gives 0.62 - 0.07 = 0.55, which is outside.
    a.Fill([](vec2 p) { return std::abs(Circle(p, {0, 0}, 0.62f)) - 0.07f; }, Hex(0xFFFFFF, 0.7f));
}

void Pause(platform::SpriteCanvas& a) {
    a.Fill(
        [](vec2 p) {
            return std::min(Box(p, {-0.3f, 0}, {0.16f, 0.62f}, 0.06f),
                            Box(p, {0.3f, 0}, {0.16f, 0.62f}, 0.06f));
        },
        kWhite);
}

void Play(platform::SpriteCanvas& a) {
    const std::array<vec2, 3> t = {vec2(-0.4f, 0.65f), vec2(0.7f, 0), vec2(-0.4f, -0.65f)};
    a.Fill([&](vec2 p) { return Polygon(p, t) - 0.06f; }, kWhite);
}

void Restart(platform::SpriteCanvas& a) {
    // The arc covers 5 of the 6.28 radians and leaves an opening of about 74 degrees on the right.
    // Its first end, at 0.6, is near (0.48, 0.33), on the inner edge of the arrowhead drawn next.
    a.Fill([](vec2 p) { return Arc(p, {0, 0}, 0.58f, 0.13f, 0.6f, 5.6f); }, kWhite);
    const std::array<vec2, 3> head = {vec2(0.2f, 0.62f), vec2(0.78f, 0.78f), vec2(0.62f, 0.16f)};
    a.Fill([&](vec2 p) { return Polygon(p, head); }, kWhite);
}

void Home(platform::SpriteCanvas& a) {
    const std::array<vec2, 3> roof = {vec2(-0.85f, 0.05f), vec2(0, 0.8f), vec2(0.85f, 0.05f)};
    a.Fill([&](vec2 p) { return Polygon(p, roof) - 0.04f; }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, -0.35f}, {0.55f, 0.42f}, 0.04f); }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, -0.5f}, {0.15f, 0.28f}, 0.03f); }, Hex(0x2B3440));
}

void Wrench(platform::SpriteCanvas& a) {
    a.Fill(
        [](vec2 p) {
            const float handle = Segment(p, {-0.5f, -0.5f}, {0.25f, 0.25f}, 0.14f);
            const float head = Circle(p, {0.42f, 0.42f}, 0.34f);
            // The maximum with a negated distance cuts that shape out. The jaw is a real opening
            // that shows the background, unlike the door of Home, which is a darker fill on top.
            return std::max(std::min(handle, head), -Box(p, {0.58f, 0.58f}, {0.14f, 0.14f}, 0.02f));
        },
        kWhite);
}

void Video(platform::SpriteCanvas& a) {
    a.Fill([](vec2 p) { return Box(p, {0, 0}, {0.85f, 0.6f}, 0.18f); }, kWhite);
    const std::array<vec2, 3> t = {vec2(-0.22f, 0.32f), vec2(0.36f, 0), vec2(-0.22f, -0.32f)};
    a.Fill([&](vec2 p) { return Polygon(p, t) - 0.03f; }, Hex(0xE0384A));
}

void Close(platform::SpriteCanvas& a) {
    a.Fill(
        [](vec2 p) {
            return std::min(Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.13f),
                            Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f));
        },
        kWhite);
}

void Gear(platform::SpriteCanvas& a) {
    a.Fill(
        [](vec2 p) {
            float d = Circle(p, {0, 0}, 0.58f);
            for (int i = 0; i < 8; ++i) {
                const float ang = static_cast<float>(i) * 0.785398f;
                const vec2 dir(std::cos(ang), std::sin(ang));
                // A tooth starts at 0.5, inside the disc of 0.58, so the two are joined, and its
                // round end reaches 0.8 + 0.12 = 0.92. The step of 0.785398 is a quarter of pi,
                // which spreads eight teeth evenly.
                d = std::min(d, Segment(p, dir * 0.5f, dir * 0.8f, 0.12f));
            }
            return std::max(d, -Circle(p, {0, 0}, 0.24f));
        },
        kWhite);
}

void Bolt(platform::SpriteCanvas& a) {
    const std::array<vec2, 6> bolt = {vec2(0.15f, 0.9f),  vec2(-0.55f, -0.05f), vec2(-0.05f, -0.05f),
                                      vec2(-0.2f, -0.9f), vec2(0.55f, 0.12f),   vec2(0.05f, 0.12f)};
    a.Shadow([&](vec2 p) { return Polygon(p, bolt); });
    a.Fill([&](vec2 p) { return Polygon(p, bolt); }, Hex(0x39D5FF));
}

void Target(platform::SpriteCanvas& a) {
    // The largest disc goes first and the next ones cover its middle, leaving bands of equal width
    // 0.24. In the reverse order the big disc would hide the smaller ones.
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.88f); }, Hex(0xE0384A));
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.64f); }, kWhite);
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.4f); }, Hex(0xE0384A));
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.16f); }, kWhite);
}

void Trophy(platform::SpriteCanvas& a) {
    const vec4 gold = Hex(0xFFC933);
    // The maximum keeps what lies in both shapes, here the disc and the half plane below y = 0.75,
    // which gives the cup a flat rim. The point (0, 0.8) is inside the disc but 0.05 above the
    // cut, so it stays empty.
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

void Road(platform::SpriteCanvas& a) {
    const std::array<vec2, 4> road = {vec2(-0.3f, 0.85f), vec2(0.3f, 0.85f), vec2(0.8f, -0.85f),
                                      vec2(-0.8f, -0.85f)};
    a.Fill([&](vec2 p) { return Polygon(p, road); }, Hex(0x4B5059));
    for (int i = 0; i < 3; ++i) {
        const float y = 0.6f - 0.6f * static_cast<float>(i);
        a.Fill(
            [&](vec2 p) {
                // The dashes' half width grows from 0.04 to 0.06 and 0.08 on the way down,
                // following the road's taper, to suggest perspective.
                return Box(p, {0, y}, {0.04f + 0.02f * static_cast<float>(i), 0.14f}, 0.01f);
            },
            kWhite);
    }
}

void Car(platform::SpriteCanvas& a) {
    a.Fill([](vec2 p) { return Box(p, {0, -0.12f}, {0.85f, 0.26f}, 0.12f); }, kWhite);
    const std::array<vec2, 4> cab = {vec2(-0.5f, 0.12f), vec2(-0.28f, 0.5f), vec2(0.32f, 0.5f),
                                     vec2(0.55f, 0.12f)};
    a.Fill([&](vec2 p) { return Polygon(p, cab) - 0.03f; }, kWhite);
    a.Fill(
        [](vec2 p) {
            return std::min(Circle(p, {-0.48f, -0.42f}, 0.2f), Circle(p, {0.48f, -0.42f}, 0.2f));
        },
        Hex(0x2B3440));
}

void Flag(platform::SpriteCanvas& a) {
    a.Fill([](vec2 p) { return Box(p, {-0.55f, 0}, {0.06f, 0.85f}, 0.03f); }, kWhite);
    const std::array<vec2, 4> cloth = {vec2(-0.5f, 0.82f), vec2(0.7f, 0.62f), vec2(0.6f, 0.08f),
                                       vec2(-0.5f, 0.12f)};
    a.Fill([&](vec2 p) { return Polygon(p, cloth); }, Hex(0xE0384A));
}

void Cone(platform::SpriteCanvas& a) {
    const std::array<vec2, 3> cone = {vec2(0, 0.85f), vec2(0.5f, -0.6f), vec2(-0.5f, -0.6f)};
    a.Fill([&](vec2 p) { return Polygon(p, cone); }, Hex(0xFF7418));
    // The band is clipped by the cone. At y = 0 the cone reaches about 0.29 to either side,
    // against 0.6 for the box, so the stripe ends on the slanted sides.
    a.Fill([&](vec2 p) { return std::max(Box(p, {0, 0.0f}, {0.6f, 0.1f}, 0), Polygon(p, cone)); }, kWhite);
    a.Fill([](vec2 p) { return Box(p, {0, -0.7f}, {0.75f, 0.12f}, 0.04f); }, Hex(0xFF7418));
}

void Heli(platform::SpriteCanvas& a) {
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

void Dot(platform::SpriteCanvas& a) {
    a.Shadow([](vec2 p) { return Circle(p, {0, 0}, 0.85f); });
    a.Fill([](vec2 p) { return Circle(p, {0, 0}, 0.85f); }, kWhite);
}

void ArrowLeft(platform::SpriteCanvas& a) {
    Arrow(a, false);
}

void ArrowRight(platform::SpriteCanvas& a) {
    Arrow(a, true);
}

void Experience(platform::SpriteCanvas& a) {
    StarIcon(a, Hex(0xB57BFF));
}

void MissionPoints(platform::SpriteCanvas& a) {
    StarIcon(a, Hex(0x2ECC71));
}

// The returned function can run after this call has ended, so the rank is captured by value; a
// reference would dangle.
platform::SpriteArt Badge(int rank) {
    return [rank](platform::SpriteCanvas& a) { BadgePicture(a, rank); };
}

}  // namespace lr::content::icons
