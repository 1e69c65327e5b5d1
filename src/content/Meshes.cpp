/*
 * Builds the game's road, car, pickup, helicopter and effect meshes from simple solids and
 * triangles, with y up, +z forward and, for things that stand on the road, y = 0 as its surface. A
 * public mesh function owns a static slot and flag and hands Cached a lambda; the first call
 * builds the mesh and later calls return the stored handle. The builder's current transform
 * applies to the shapes added after it, so the scenery helpers reset it before returning, and
 * those that set none rely on that. Shapes also land in whichever submesh is open, so the order of
 * additions decides which material slot colours them. The material functions at the end build a
 * fresh material on each call.
 */
#include "content/Meshes.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>

namespace lr::content {

using platform::Color;
using platform::MeshBuilder;
using platform::MeshHandle;
using platform::Rgb;

namespace {

// The palette of the whole look: saturated, a little warm, readable at phone size.
namespace pal {
const Color asphalt = Rgb(0x30333A);
const Color asphaltDark = Rgb(0x2A2D33);
const Color dash = Rgb(0xF2F2EE);
const Color edgeLine = Rgb(0xFFD54A);
const Color kerbRed = Rgb(0xE4483F);
const Color kerbWhite = Rgb(0xF4F1EA);
const Color grass = Rgb(0x7CC95B);
const Color grassDark = Rgb(0x68B64B);
const Color dirt = Rgb(0xC9A46A);
const Color concrete = Rgb(0xC7CCD3);
const Color concreteDark = Rgb(0xA3AAB4);
const Color hazard = Rgb(0xF0B62E);
const Color trunk = Rgb(0x8A5A33);
const Color leaf = Rgb(0x3F9C4B);
const Color leafLight = Rgb(0x5DB85A);
const Color leafAutumn = Rgb(0xE8A33A);
const Color rock = Rgb(0x9AA0A8);
const Color rockDark = Rgb(0x7F858D);
const Color pole = Rgb(0x6E757E);
const Color lamp = Rgb(0xFFF2B0);
const Color roofRed = Rgb(0xC8503C);
const Color wallCream = Rgb(0xF1E3C6);
// Besides real white details, this is the vertex colour of car paint, which has to stay neutral
// for the material colour to come through unchanged.
const Color white = Rgb(0xFFFFFF);
const Color glass = Rgb(0x25364A);
const Color tyre = Rgb(0x1E2024);
const Color rim = Rgb(0xB8BEC6);
const Color headlight = Rgb(0xFFF4C8);
const Color taillight = Rgb(0xE5262B);
const Color trim = Rgb(0x2B2E33);
const Color coinGold = Rgb(0xFFC933);
const Color coinDark = Rgb(0xE09A1C);
const Color gem = Rgb(0x5AA8FF);
const Color gemLight = Rgb(0xC8EBFF);
const Color coneOrange = Rgb(0xFF7418);
const Color heliBody = Rgb(0x7E8F56);
const Color heliDark = Rgb(0x3A4430);
const Color heliStripe = Rgb(0xF4C430);
const Color rocketBody = Rgb(0xF2F2F2);
const Color rocketNose = Rgb(0xE03A32);
const Color fin = Rgb(0x5A6068);
const Color marker = Rgb(0xFF2E3E);
}  // namespace pal

// Deterministic scatter for the scenery: the same variant looks the same in every run.
struct Scatter {
    // The whole state of the generator: the seed going in, then the last value produced. Each draw
    // advances it, so adding or removing one draw changes everything scattered after it.
    std::uint32_t s;
    float Next() {
        // A linear congruential step. Unsigned overflow wraps modulo 2^32, which is the modulus
        // the recurrence wants, so no explicit remainder is needed.
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, as many as a float holds exactly, and divides by 2^24. The
        // result runs from 0 up to but not including 1; a state of 2^31 gives 0.5.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The matrix is translate * rotate * scale, so a point is scaled first, then turned about its own
// origin, then moved. A positive yaw swings +z towards +x: at 90 degrees, local -z faces -x.
glm::mat4 At(const glm::vec3& p, float yawDeg = 0, const glm::vec3& scale = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDeg), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// Runs the builder once per flag, even when several threads ask for the same mesh together: the
// others wait in call_once until the slot is filled. If the builder throws, the flag stays unset
// and the next call tries again. A slot and its flag must be used as a pair and outlive all
// callers, hence the function-local statics below.
template <class F>
MeshHandle Cached(MeshHandle& slot, std::once_flag& once, F&& build) {
    std::call_once(once, [&] { slot = build(); });
    return slot;
}

// The proportions all follow from h. The trunk spans 0 to 0.4h, and both crowns start below its
// top so that no gap shows: the round one covers 0.32h to 0.92h, the conifer's two cones 0.225h to
// 0.675h and 0.52h to 0.92h. The conifer's upper cone is always the light green, so leafColor
// tints just its lower one.
void Tree(MeshBuilder& b, const glm::vec3& p, float h, const Color& leafColor, bool round) {
    b.Transform(At(p));
    b.Cylinder({0, h * 0.2f, 0}, 0.22f * h / 4, h * 0.4f, 5, pal::trunk);
    if (round) {
        b.Gem({0, h * 0.62f, 0}, h * 0.3f, h * 0.6f, 6, leafColor);
    } else {
        b.Frustum({0, h * 0.45f, 0}, h * 0.28f, 0, h * 0.45f, 6, leafColor);
        b.Frustum({0, h * 0.72f, 0}, h * 0.2f, 0, h * 0.4f, 6, pal::leafLight);
    }
    // Without this reset, the next shape added in segment coordinates, such as a lamp post, would
    // be placed relative to this tree.
    b.Identity();
}

// Two stones, each centred at half its height so that it stands on the ground.
void Rock(MeshBuilder& b, const glm::vec3& p, float size, float yaw) {
    b.Transform(At(p, yaw));
    b.TaperedBox({0, size * 0.4f, 0}, {size * 1.6f, size * 0.8f, size * 1.2f}, {0.6f, 0.55f}, pal::rock);
    // The smaller stone keeps the same pivot but turns 40 degrees further, so its offset of 0.9
    // size swings it round the big one and their edges do not run parallel.
    b.Transform(At(p, yaw + 40));
    b.TaperedBox({size * 0.9f, size * 0.22f, size * 0.2f}, {size * 0.8f, size * 0.44f, size * 0.7f},
                 {0.5f, 0.6f}, pal::rockDark);
    b.Identity();
}

// Works in segment coordinates and sets no transform, so the builder must be at identity. The side
// is taken from the sign of x: for x = 7.4 the arm runs inwards from 7.4 to 5.8, with the lamp
// head centred at 5.9.
void Lamp(MeshBuilder& b, float x, float z) {
    const float side = x > 0 ? -1.0f : 1.0f;  // the arm reaches over the road
    b.Box({x, 2.5f, z}, {0.18f, 5.0f, 0.18f}, pal::pole);
    b.Box({x + side * 0.8f, 4.95f, z}, {1.6f, 0.12f, 0.14f}, pal::pole);
    b.Box({x + side * 1.5f, 4.85f, z}, {0.5f, 0.12f, 0.3f}, pal::lamp);
}

// The posts end at y = 4 while the panel starts at 3.4, so they run up into it. Like Lamp, this
// expects the builder at identity.
void Billboard(MeshBuilder& b, float x, float z, const Color& face) {
    b.Box({x - 1.6f, 2.0f, z}, {0.2f, 4.0f, 0.2f}, pal::pole);
    b.Box({x + 1.6f, 2.0f, z}, {0.2f, 4.0f, 0.2f}, pal::pole);
    b.Box({x, 4.6f, z}, {4.6f, 2.4f, 0.25f}, pal::white);
    // Smaller than the white panel by 0.2 on each edge, which leaves a border, and shifted so that
    // it stands 0.055 proud on the -z side. The back of the board stays plain white.
    b.Box({x, 4.6f, z - 0.08f}, {4.2f, 2.0f, 0.2f}, face);
}

// Door and windows are on the local -z side, so the yaw decides which way the house looks.
void House(MeshBuilder& b, const glm::vec3& p, float yaw, const Color& walls) {
    b.Transform(At(p, yaw));
    b.Box({0, 1.5f, 0}, {5, 3, 4}, walls);
    // Gable roof: two slopes meeting along x.
    b.Transform(At(p + glm::vec3(0, 3, 0), yaw));
    // One slope covers z from -2.2 to 0 and rises to the ridge at z = 0; the same wedge turned by
    // 180 degrees covers the other half. The walls end at 2, so the eaves overhang by 0.2.
    b.Wedge({0, 0.75f, -1.1f}, {5.4f, 1.5f, 2.2f}, pal::roofRed);
    b.Transform(At(p + glm::vec3(0, 3, 0), yaw + 180));
    b.Wedge({0, 0.75f, -1.1f}, {5.4f, 1.5f, 2.2f}, pal::roofRed);
    b.Transform(At(p, yaw));
    // The wall's face is at z = -2. Centring these thin boxes at -2.01 leaves them 0.035 proud of
    // it, so they are not lost in the wall or flickering against it.
    b.Box({0, 1.0f, -2.01f}, {0.9f, 2.0f, 0.05f}, Rgb(0x7A4A2A));
    b.Box({1.6f, 1.8f, -2.01f}, {1.0f, 0.8f, 0.05f}, pal::glass);
    b.Box({-1.6f, 1.8f, -2.01f}, {1.0f, 0.8f, 0.05f}, pal::glass);
    b.Identity();
}

// Lays the road surface first, then the optional walls, then the roadside chosen by the variant.
// RoadSegment passes a variant already wrapped into range, which the seed and the switch below
// count on.
MeshHandle BuildSegment(bool walls, int variant) {
    MeshBuilder b(walls ? "Road (walls)" : "Road");
    const float half = meshes::kSegmentLength * 0.5f;
    // Centred at half its thickness below zero, so the asphalt's top is exactly y = 0 and markings
    // need only a small height above it.
    b.Box({0, -0.05f, 0}, {10.0f, 0.1f, meshes::kSegmentLength}, pal::asphalt);
    // Lane dashes: 3 long, 3 apart, between the lanes at x = +-1.5.
    for (float z = -half + 1.5f; z < half; z += 6.0f)
        for (float x : {-1.5f, 1.5f}) b.Box({x, 0.01f, z}, {0.16f, 0.02f, 3.0f}, pal::dash);
    for (float x : {-4.6f, 4.6f}) b.Box({x, 0.01f, 0}, {0.2f, 0.02f, meshes::kSegmentLength}, pal::edgeLine);
    // Kerbs, red and white every 2 units.
    for (int i = 0; i < 50; ++i) {
        // Fifty blocks of 2 units fill the 100-unit segment exactly, with centres from -49 to +49.
        // The count is even, so a segment ends on white and the next one starts on red, keeping
        // the pattern whole across the seam. A different segment length needs a different count.
        const float z = -half + 1.0f + 2.0f * static_cast<float>(i);
        const Color c = i % 2 ? pal::kerbWhite : pal::kerbRed;
        for (float x : {-5.1f, 5.1f}) b.Box({x, 0.06f, z}, {0.6f, 0.12f, 2.0f}, c);
    }
    // Verges.
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 6.1f, -0.04f, 0}, {1.0f, 0.08f, meshes::kSegmentLength}, pal::dirt);
        // Spans 6.5 to 166.5 units from the centre line. Odd and even variants take different
        // greens.
        b.Box({s * 86.5f, -0.05f, 0}, {160.0f, 0.1f, meshes::kSegmentLength},
              variant % 2 ? pal::grass : pal::grassDark);
    }
    if (walls) {
        for (float s : {-1.0f, 1.0f}) {
            // The wall narrows from 0.6 at its foot to 0.3 at the top, the width of the stripes
            // laid on it. The taper along z is 1.0, so the ends stay vertical and full-sized and
            // meet the walls of the next segment without a notch.
            b.TaperedBox({s * 5.75f, 0.6f, 0}, {0.6f, 1.2f, meshes::kSegmentLength}, {0.5f, 1.0f},
                         pal::concrete);
            // Hazard stripes along the top keep the walls readable at speed.
            for (int i = 0; i < 10; ++i) {
                const float z = -half + 5.0f + 10.0f * static_cast<float>(i);
                b.Box({s * 5.75f, 1.21f, z}, {0.3f, 0.02f, 4.0f}, pal::hazard);
            }
            // Dark bands at the foot of the wall every 10 units, from -50 to +40. The one at -50
            // sits on the seam; the one due at +50 is left to the next segment, which avoids
            // drawing it twice.
            for (int i = 0; i < 10; ++i)
                b.Box({s * 5.75f, 0.05f, -half + 10.0f * static_cast<float>(i)}, {0.65f, 0.1f, 0.25f},
                      pal::concreteDark);
        }
    }

    // Walled and open segments of one variant get different seeds, so their scenery differs too:
    // variant 1 starts from 104760 with walls and 104736 without.
    Scatter rnd{static_cast<std::uint32_t>(variant * 104729 + (walls ? 31 : 7))};
    const std::array<Color, 4> boards = {Rgb(0x2FA4E7), Rgb(0xF25C54), Rgb(0xFFC933), Rgb(0x8E5CE6)};
    // Both sides draw from the same generator in turn, so the second side carries on the sequence
    // instead of mirroring the first.
    for (float s : {-1.0f, 1.0f}) {
        switch (variant % meshes::kSceneryVariants) {
            case 0:  // woods
                // Scatter starts 9 units out, which keeps the trunks clear of the wall, whose foot
                // ends at 6.05. About one tree in five is given the autumn colour and two in five
                // are round.
                for (int i = 0; i < 14; ++i)
                    Tree(b, {s * rnd.Range(9, 40), 0, rnd.Range(-half, half)}, rnd.Range(3.5f, 7.0f),
                         rnd.Next() < 0.2f ? pal::leafAutumn : pal::leaf, rnd.Next() < 0.4f);
                break;
            case 1:  // rocks and bushes
                for (int i = 0; i < 7; ++i)
                    Rock(b, {s * rnd.Range(9, 35), 0, rnd.Range(-half, half)}, rnd.Range(0.8f, 2.2f),
                         rnd.Range(0, 360));
                for (int i = 0; i < 6; ++i)
                    Tree(b, {s * rnd.Range(10, 38), 0, rnd.Range(-half, half)}, rnd.Range(3, 5),
                         pal::leafLight, true);
                break;
            case 2:  // lamps and billboards
                // Lamps stand at z = -37.5, -12.5, 12.5 and 37.5. The half-spacing left at both
                // ends keeps them 25 apart when two such segments follow one another.
                for (int i = 0; i < 4; ++i) Lamp(b, s * 7.4f, -half + 12.5f + 25.0f * static_cast<float>(i));
                // Next stays below 1, so the scaled value truncates to 0, 1, 2 or 3 and the index
                // cannot leave the four board colours.
                Billboard(b, s * rnd.Range(12, 16), rnd.Range(-30, 30),
                          boards[static_cast<std::size_t>(rnd.Next() * 3.99f)]);
                for (int i = 0; i < 6; ++i)
                    Tree(b, {s * rnd.Range(18, 40), 0, rnd.Range(-half, half)}, rnd.Range(4, 6), pal::leaf,
                         false);
                break;
            default:  // a hamlet
                // A yaw of 90 turns the door from -z to -x, towards the road for a house on the +x
                // side; the other side uses -90. The two houses draw z from separate ranges, -30
                // to -10 and 15 to 35, so they cannot overlap.
                House(b, {s * rnd.Range(14, 18), 0, rnd.Range(-30, -10)}, s > 0 ? 90.0f : -90.0f,
                      pal::wallCream);
                House(b, {s * rnd.Range(15, 20), 0, rnd.Range(15, 35)}, s > 0 ? 90.0f : -90.0f,
                      Rgb(0xD9E8F2));
                for (int i = 0; i < 6; ++i)
                    Tree(b, {s * rnd.Range(24, 40), 0, rnd.Range(-half, half)}, rnd.Range(4, 7), pal::leaf,
                         true);
                break;
        }
    }
    return b.Build();
}

// The measurements BuildCar works from. ShapeOf fills them by position, so reordering or inserting
// a field silently changes the cars; new options belong at the end, with a default that leaves
// existing bodies alone.
struct CarShape {
    float length, width, bodyHeight, rideHeight;
    // A positive offset moves the cabin towards the front, since cars face +z.
    float cabinLength, cabinHeight, cabinOffset;  // offset along z of the cabin's centre
    // Size of the cabin's top relative to its base: x for the width, y for the length.
    glm::vec2 cabinTaper;
    // Also the height of the axle, which is what puts the tyres on the ground.
    float wheelRadius;
    bool bed = false, tallBox = false, spoiler = false, stripes = false;
    // The catalogue's own bodies, one per car of the showroom, so no two dearer cars look alike.
    glm::vec2 bodyTaper{0.97f, 0.96f};
    float wheelWidth = 0.3f;
    bool fenders = false;  // round wings over each wheel (the beetle)
    bool open = false;     // no roof: a windscreen, two seats and their headrests (the roadster)
    bool wedge = false;    // a nose that slopes to the road, a tall wing and side intakes
    bool lifted = false;   // a bull bar, a light bar on the roof, a cargo box and exhaust stacks
};

// The remainder is taken twice because % keeps the sign in C++: -1 gives -1, then 9 after adding
// 10, and the outer % brings non-negative input back into range. The default label is therefore
// style 9.
CarShape ShapeOf(int style) {
    switch (((style % meshes::kCarStyles) + meshes::kCarStyles) % meshes::kCarStyles) {
        case 0:
            return {3.6f, 1.75f, 0.62f, 0.28f, 1.9f, 0.62f, -0.35f, {0.86f, 0.72f}, 0.34f};
        case 1:
            return {4.3f, 1.8f, 0.58f, 0.28f, 2.0f, 0.58f, -0.15f, {0.84f, 0.62f}, 0.34f};
        case 2:
            // The trailing flags go by position, in the order bed, tallBox, spoiler, stripes, so
            // this third one is the spoiler.
            return {4.2f, 1.9f, 0.46f, 0.22f, 1.6f, 0.44f, -0.45f, {0.8f, 0.55f}, 0.36f, false, false, true};
        case 3:
            return {4.6f, 1.85f, 0.7f, 0.36f, 1.5f, 0.7f, 0.55f, {0.88f, 0.8f}, 0.4f, true};
        case 4:
            return {4.4f, 1.9f, 0.75f, 0.32f, 3.5f, 1.05f, -0.35f, {0.95f, 0.9f}, 0.36f, false, true};
        case 5:
            return {4.5f,          1.9f,  0.6f,  0.3f,  1.8f,  0.55f, -0.5f,
                    {0.85f, 0.6f}, 0.38f, false, false, false, true};
        case 6: {  // beetle: short, a domed cabin, round wings
            CarShape s{3.5f, 1.72f, 0.5f, 0.32f, 2.2f, 0.78f, -0.1f, {0.66f, 0.4f}, 0.36f};
            s.bodyTaper = {0.86f, 0.8f};
            s.fenders = true;
            return s;
        }
        case 7: {  // roadster: long bonnet, open cockpit well back
            CarShape s{4.1f, 1.8f, 0.48f, 0.24f, 1.3f, 0.34f, -0.6f, {0.9f, 0.8f}, 0.35f};
            s.open = true;
            return s;
        }
        case 8: {  // supercar: low wedge, cabin forward, wing on pillars
            CarShape s{4.6f, 1.96f, 0.4f, 0.18f, 1.8f, 0.4f, 0.05f, {0.7f, 0.42f}, 0.38f};
            s.bodyTaper = {0.94f, 0.9f};
            s.wedge = true;
            s.wheelWidth = 0.36f;
            return s;
        }
        default: {  // truck: lifted, cab-forward, a covered load box behind
            CarShape s{4.8f, 1.96f, 0.8f, 0.64f, 1.7f, 0.82f, 1.15f, {0.94f, 0.86f}, 0.58f};
            s.bodyTaper = {1.0f, 0.98f};
            s.lifted = true;
            s.wheelWidth = 0.46f;
            return s;
        }
    }
}

// Everything painted goes in first, in white, then the submesh changes once and the parts with
// colours of their own follow. A new part has to be added on the right side of that NextSubmesh
// call, or it will take the paint colour or fail to.
MeshHandle BuildCar(int style) {
    const CarShape s = ShapeOf(style);
    MeshBuilder b("Car " + std::to_string(style));
    const float bodyY = s.rideHeight + s.bodyHeight * 0.5f;
    const float top = s.rideHeight + s.bodyHeight;
    const float front = s.length * 0.5f, back = -s.length * 0.5f;
    // Distance of both axles from the middle of the car, leaving 0.35 between tyre and car end.
    // Style 0 is 3.6 long with a wheel radius of 0.34, so its axles are at z = +-1.11.
    const float wz = s.length * 0.5f - s.wheelRadius - 0.35f;
    const float cabinFront = s.cabinOffset + s.cabinLength * 0.5f,
                cabinBack = s.cabinOffset - s.cabinLength * 0.5f;
    // Paint (white: the material is the colour).
    if (s.wedge) {
        // The body stops short of the nose, which slopes down to the splitter.
        const float nose = 1.3f;
        // Shifted back by half the nose so that it still ends at the tail: for style 8 the body
        // covers z from -2.3 to 1.0 and the nose 1.0 to 2.3.
        b.TaperedBox({0, bodyY, -nose * 0.5f}, {s.width, s.bodyHeight, s.length - nose}, s.bodyTaper,
                     pal::white);
        // A wedge is low on its -z side, as the house roof shows, so it is turned half round to
        // fall towards the front.
        b.Transform(glm::rotate(
            glm::translate(glm::mat4(1.0f), {0, s.rideHeight + s.bodyHeight * 0.5f, front - nose * 0.5f}),
            glm::pi<float>(), glm::vec3(0, 1, 0)));
        b.Wedge({0, 0, 0}, {s.width * 0.96f, s.bodyHeight, nose}, pal::white);
        b.Identity();
        b.Box({0, s.rideHeight + 0.04f, front - nose * 0.5f}, {s.width * 0.96f, 0.08f, nose}, pal::white);
    } else {
        b.TaperedBox({0, bodyY, 0}, {s.width, s.bodyHeight, s.length}, s.bodyTaper, pal::white);
    }
    if (s.open) {
        // Two humps behind the seats instead of a roof.
        for (float x : {-1.0f, 1.0f})
            b.TaperedBox({x * s.width * 0.22f, top + 0.2f, cabinBack + 0.15f}, {0.46f, 0.4f, 0.5f},
                         {0.7f, 0.4f}, pal::white);
    } else {
        b.TaperedBox({0, top + s.cabinHeight * 0.5f, s.cabinOffset},
                     {s.width * 0.9f, s.cabinHeight, s.cabinLength}, s.cabinTaper, pal::white);
    }
    // Each wing is 2.6 wheel radii long against a tyre diameter of 2, so it reaches past the wheel
    // at both ends.
    if (s.fenders)
        for (float x : {-1.0f, 1.0f})
            for (float z : {-wz, wz})
                b.TaperedBox({x * (s.width * 0.5f - 0.05f), top - 0.06f, z},
                             {0.42f, 0.36f, s.wheelRadius * 2.6f}, {0.7f, 0.55f}, pal::white);
    if (s.wedge) {
        // A wing on two pillars, well above the tail.
        b.Box({0, top + 0.62f, back + 0.3f}, {s.width * 1.02f, 0.07f, 0.5f}, pal::white);
        for (float x : {-1.0f, 1.0f})
            b.Box({x * s.width * 0.5f, top + 0.5f, back + 0.3f}, {0.06f, 0.3f, 0.5f}, pal::white);
    }
    if (s.lifted) {
        // The load box behind the cab, a little taller than it.
        const float boxLen = cabinBack - back - 0.2f;
        b.Box({0, top + s.cabinHeight * 0.55f, back + 0.1f + boxLen * 0.5f},
              {s.width * 0.98f, s.cabinHeight * 1.1f, boxLen}, pal::white);
    }
    if (s.bed) {
        const float backZ = -s.length * 0.5f;
        // From the tail to the back of the cabin, so the side walls follow if the cabin is moved.
        // For style 3 that is -0.2 - (-2.3) = 2.1.
        const float bedLen = (s.cabinOffset - s.cabinLength * 0.5f) - backZ;
        for (float x : {-1.0f, 1.0f})
            b.Box({x * (s.width * 0.5f - 0.08f), top + 0.2f, backZ + bedLen * 0.5f}, {0.16f, 0.4f, bedLen},
                  pal::white);
        b.Box({0, top + 0.2f, backZ + 0.08f}, {s.width, 0.4f, 0.16f}, pal::white);
    }
    // Just the blade is painted. Its struts are added further down, among the trim.
    if (s.spoiler) {
        b.Box({0, top + 0.42f, -s.length * 0.5f + 0.25f}, {s.width * 0.95f, 0.08f, 0.4f}, pal::white);
    }
    // From here on, vertex colours are final. Painted parts must come before this line.
    b.NextSubmesh();

    // Glass: a band around the cabin following its taper, slightly proud of the paint; an open
    // car has only its windscreen, raked back over the dashboard.
    if (s.open) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {0, top + 0.22f, cabinFront});
        // The negative angle about x tips the top of the glass towards the back of the car.
        m = glm::rotate(m, glm::radians(-35.0f), glm::vec3(1, 0, 0));
        b.Transform(m);
        b.Box({0, 0, 0}, {s.width * 0.82f, 0.46f, 0.05f}, pal::glass);
        b.Identity();
        for (float x : {-1.0f, 1.0f})
            b.Box({x * s.width * 0.22f, top + 0.05f, s.cabinOffset}, {0.5f, 0.12f, 0.6f}, pal::trim);
    } else {
        // The band runs from 20% to 82% of the cabin's height, which leaves paint showing below it
        // and as a roof above.
        const float ch = s.cabinHeight, t0 = 0.2f, t1 = 0.82f;
        const float bw = s.width * 0.9f, bl = s.cabinLength;
        // Follows the straight taper of the cabin at fraction t of its height, then adds 1.5% so
        // the glass lies outside the paint. For style 0 the base is 1.575 wide with taper 0.86,
        // giving about 1.554 at t0 and 1.415 at t1.
        auto widthAt = [&](float t) { return bw * (1.0f - t * (1.0f - s.cabinTaper.x)) * 1.015f; };
        auto lengthAt = [&](float t) { return bl * (1.0f - t * (1.0f - s.cabinTaper.y)) * 1.015f; };
        const float w0 = widthAt(t0), l0 = lengthAt(t0);
        // The band's own taper is its upper size over its lower one, not the cabin's taper,
        // because it covers only part of the height. For style 0 the width ratio is 1.415 / 1.554,
        // about 0.91.
        b.TaperedBox({0, top + ch * (t0 + t1) * 0.5f, s.cabinOffset}, {w0, ch * (t1 - t0), l0},
                     {widthAt(t1) / w0, lengthAt(t1) / l0}, pal::glass);
    }
    // Wheels: axle along x.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-wz, wz}) {
            glm::mat4 m = glm::translate(glm::mat4(1.0f), {x * (s.width * 0.5f - 0.1f), s.wheelRadius, z});
            // Cylinders are built standing along y; a quarter turn about z lays the axle along x.
            m = glm::rotate(m, glm::half_pi<float>(), glm::vec3(0, 0, 1));
            b.Transform(m);
            b.Cylinder({0, 0, 0}, s.wheelRadius, s.wheelWidth, 10, pal::tyre);
            // Wider than the tyre by 0.02 in all, so the rim stands out by 0.01 on both faces
            // instead of sharing their plane.
            b.Cylinder({0, 0, 0}, s.wheelRadius * 0.55f, s.wheelWidth + 0.02f, 6, pal::rim);
            b.Identity();
        }
    const float lightY = s.rideHeight + s.bodyHeight * 0.62f;
    for (float x : {-1.0f, 1.0f}) {
        b.Box({x * s.width * 0.32f, lightY, front}, {0.42f, 0.16f, 0.08f}, pal::headlight);
        b.Box({x * s.width * 0.34f, lightY, back}, {0.38f, 0.14f, 0.08f}, pal::taillight);
    }
    b.Box({0, s.rideHeight + 0.1f, front + 0.02f}, {s.width * 0.96f, 0.2f, 0.12f}, pal::trim);
    b.Box({0, s.rideHeight + 0.1f, back - 0.02f}, {s.width * 0.96f, 0.2f, 0.12f}, pal::trim);
    if (s.spoiler)
        for (float x : {-1.0f, 1.0f})
            b.Box({x * s.width * 0.3f, top + 0.2f, back + 0.25f}, {0.08f, 0.4f, 0.2f}, pal::trim);
    if (s.stripes)
        for (float x : {-0.22f, 0.22f}) {
            // Runs from the front of the cabin to the front of the car: for style 5, from z = 0.4
            // to 2.25, so it is centred at 1.325 and 1.85 long. Being past the submesh change, the
            // stripes stay white on any paint.
            b.Box({x, top + 0.005f, (front + s.cabinOffset + s.cabinLength * 0.5f) * 0.5f},
                  {0.22f, 0.012f, front - s.cabinOffset - s.cabinLength * 0.5f}, pal::white);
        }
    if (s.wedge)
        for (float x : {-1.0f, 1.0f})
            b.Box({x * (s.width * 0.5f + 0.01f), bodyY, back + s.length * 0.4f},
                  {0.04f, s.bodyHeight * 0.5f, 0.8f}, pal::trim);
    if (s.lifted) {
        b.Box({0, s.rideHeight + 0.3f, front + 0.2f}, {s.width * 0.8f, 0.12f, 0.1f}, pal::rim);
        for (float x : {-1.0f, 1.0f})
            b.Box({x * s.width * 0.36f, s.rideHeight + 0.2f, front + 0.15f}, {0.1f, 0.5f, 0.1f}, pal::rim);
        const float roof = top + s.cabinHeight;
        b.Box({0, roof + 0.08f, cabinFront - 0.3f}, {s.width * 0.75f, 0.16f, 0.2f}, pal::trim);
        // Dividing by 0.9 stretches +-0.45 to the half-width of the light bar, so the outer lamps
        // are centred on its ends, at x = +-0.735 for style 9.
        for (float x : {-0.45f, -0.15f, 0.15f, 0.45f})
            b.Box({x * s.width * 0.75f / 0.9f, roof + 0.08f, cabinFront - 0.19f}, {0.2f, 0.1f, 0.04f},
                  pal::headlight);
        // The stacks start at the top of the body and rise 1.4 cabin heights, ending well above
        // the roof, just behind the cab.
        for (float x : {-1.0f, 1.0f})
            b.Cylinder({x * (s.width * 0.5f - 0.08f), top + s.cabinHeight * 0.7f, cabinBack - 0.06f}, 0.07f,
                       s.cabinHeight * 1.4f, 6, pal::rim);
    }
    return b.Build();
}

}  // namespace

namespace meshes {

// Keeps one mesh per pair of walls and variant, eight in all, with the bool serving as the first
// index. The variant is wrapped as in ShapeOf, so -1 shares the mesh of variant 3.
MeshHandle RoadSegment(bool walls, int variant) {
    static MeshHandle slots[2][kSceneryVariants];
    static std::once_flag flags[2][kSceneryVariants];
    const int v = ((variant % kSceneryVariants) + kSceneryVariants) % kSceneryVariants;
    return Cached(slots[walls][v], flags[walls][v], [&] { return BuildSegment(walls, v); });
}

MeshHandle Ground() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Ground");
        // The top is at y = -0.1, below the road and verges at 0, so the field does not flicker
        // through them.
        b.Box({0, -0.2f, 0}, {1200, 0.2f, 1200}, pal::grass);
        return b.Build();
    });
}

MeshHandle Car(int style) {
    static MeshHandle slots[kCarStyles];
    static std::once_flag flags[kCarStyles];
    // Wrapping before the lookup keeps the index inside the arrays and lets styles 3 and 13 share
    // one mesh.
    const int v = ((style % kCarStyles) + kCarStyles) % kCarStyles;
    return Cached(slots[v], flags[v], [&] { return BuildCar(v); });
}

MeshHandle Cone() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Cone");
        b.Box({0, 0.03f, 0}, {0.75f, 0.06f, 0.75f}, pal::coneOrange);
        // The three sections are stacked without gaps, 0.06 to 0.40, 0.40 to 0.56 and 0.56 to
        // 0.88. Changing one height means moving the centres above it.
        b.Frustum({0, 0.23f, 0}, 0.3f, 0.22f, 0.34f, 8, pal::coneOrange);
        b.Frustum({0, 0.48f, 0}, 0.225f, 0.15f, 0.16f, 8, pal::white);
        b.Frustum({0, 0.72f, 0}, 0.155f, 0.05f, 0.32f, 8, pal::coneOrange);
        return b.Build();
    });
}

MeshHandle Coin() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Coin");
        // Turns the cylinder's y axis onto z, so everything below is laid out with the coin flat
        // and thickness along y.
        b.Transform(glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)));
        b.Cylinder({0, 0, 0}, 0.55f, 0.12f, 14, pal::coinDark);
        b.Cylinder({0, 0, 0}, 0.4f, 0.17f, 14, pal::coinGold);
        // A raised bar on each face so the spin reads.
        b.Box({0, 0, 0}, {0.12f, 0.2f, 0.42f}, pal::coinDark);
        return b.Build();
    });
}

MeshHandle Gem() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Sapphire");
        // A tall crystal, half again as high as it is wide: a coin is round and a cone is
        // broad at its foot, so the gem is told apart by its outline as well as its blue.
        b.Gem({0, 0, 0}, 0.46f, 1.45f, 6, pal::gem);
        // A second, lighter crystal, turned 30 degrees: half of the 60-degree step between six
        // sides, so its corners line up with the middles of the large one's faces. The offset of
        // 0.45 below is scaled too, which puts its centre at 0.02 + 0.45 * 0.5 = 0.245.
        b.Transform(At({0, 0.02f, 0}, 30, {0.62f, 0.5f, 0.62f}));
        b.Gem({0, 0.45f, 0}, 0.46f, 0.7f, 6, pal::gemLight);
        return b.Build();
    });
}

// The chevrons are submesh 0, and the plate with its side rails submesh 1, so the two can take
// different materials. Swapping the order here would swap the slots.
MeshHandle BoostPad() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Boost");
        for (int i = 0; i < 3; ++i) {
            const float z = -0.9f + 0.9f * static_cast<float>(i);
            for (float s : {-1.0f, 1.0f}) {
                glm::mat4 m = glm::translate(glm::mat4(1.0f), {s * 0.42f, 0.06f, z});
                m = glm::rotate(m, glm::radians(s * 40.0f), glm::vec3(0, 1, 0));
                b.Transform(m).Box({0, 0, 0}, {0.3f, 0.06f, 1.1f}, Rgb(0x7DF6FF));
            }
        }
        // The plate and rails are laid out in the pad's own axes and must not inherit the turn of
        // the last chevron arm.
        b.Identity();
        b.NextSubmesh();
        b.Box({0, 0.02f, 0}, {2.4f, 0.04f, 3.0f}, Rgb(0x1D3550));
        for (float s : {-1.0f, 1.0f}) b.Box({s * 1.15f, 0.05f, 0}, {0.1f, 0.05f, 3.0f}, Rgb(0x39D5FF));
        return b.Build();
    });
}

MeshHandle HeliBody() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Helicopter");
        b.TaperedBox({0, 0, 0}, {1.8f, 1.7f, 3.6f}, {0.75f, 0.7f}, pal::heliBody);
        b.TaperedBox({0, -0.45f, 2.1f}, {1.5f, 0.6f, 0.8f}, {0.95f, 0.9f}, pal::heliBody);
        b.TaperedBox({0, 0.2f, 2.05f}, {1.4f, 0.7f, 0.7f}, {0.75f, 0.5f}, pal::glass);
        b.Box({0, -0.55f, 2.52f}, {0.5f, 0.14f, 0.06f}, pal::heliStripe);
        // The tail boom reaches forward to z = -1.5, inside the hull that ends at -1.8, so the two
        // join without a gap.
        b.Box({0, 0.35f, -3.2f}, {0.35f, 0.35f, 3.4f}, pal::heliBody);
        b.Box({0, 0.95f, -4.7f}, {0.12f, 1.2f, 0.7f}, pal::heliBody);
        b.Box({0, 0.35f, -4.75f}, {1.4f, 0.08f, 0.45f}, pal::heliDark);
        b.Box({0, 0.05f, 0.2f}, {1.82f, 0.22f, 2.8f}, pal::heliStripe);
        // The mast, from y = 0.8 to 1.3, starts just inside the hull's top at 0.85. The origin is
        // the middle of the hull, not the ground.
        b.Cylinder({0, 1.05f, 0}, 0.16f, 0.5f, 6, pal::heliDark);
        for (float x : {-1.0f, 1.0f}) {
            b.Box({x * 0.95f, -1.3f, 0}, {0.1f, 0.1f, 3.4f}, pal::heliDark);
            for (float z : {-0.8f, 0.9f}) b.Box({x * 0.85f, -1.0f, z}, {0.08f, 0.6f, 0.08f}, pal::heliDark);
            b.Box({x * 1.1f, -0.35f, 0.6f}, {0.45f, 0.22f, 1.2f}, pal::heliDark);  // rocket pods
        }
        return b.Build();
    });
}

// Two crossed bars make four blades. They are centred on the origin so that a plain rotation about
// y spins them in place.
MeshHandle MainRotor() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Main Rotor");
        b.Cylinder({0, 0, 0}, 0.25f, 0.2f, 6, pal::heliDark);
        b.Box({0, 0.05f, 0}, {8.5f, 0.05f, 0.32f}, pal::heliDark);
        b.Box({0, 0.05f, 0}, {0.32f, 0.05f, 8.5f}, pal::heliDark);
        return b.Build();
    });
}

MeshHandle TailRotor() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Tail Rotor");
        // Thin along x, so the blades sweep the y-z plane when turned about x.
        b.Box({0, 0, 0}, {0.06f, 1.3f, 0.16f}, pal::heliDark);
        b.Box({0, 0, 0}, {0.06f, 0.16f, 1.3f}, pal::heliDark);
        return b.Build();
    });
}

MeshHandle Rocket() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Rocket");
        // Built upright, then laid along +z.
        b.Transform(glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)));
        b.Cylinder({0, 0, 0}, 0.16f, 1.1f, 8, pal::rocketBody);
        b.Frustum({0, 0.75f, 0}, 0.16f, 0, 0.4f, 8, pal::rocketNose);
        b.Box({0, 0.2f, 0}, {0.34f, 0.12f, 0.34f}, pal::rocketNose);
        b.Frustum({0, -0.62f, 0}, 0.1f, 0.13f, 0.14f, 8, pal::trim);
        for (float a : {0.0f, 90.0f}) {
            // The rightmost rotation acts first, so the fins are rolled about the rocket's own
            // axis while it is still upright and only then laid down. Each plate sticks out on
            // both sides, so two of them give four fins.
            b.Transform(glm::rotate(glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)),
                                    glm::radians(a), glm::vec3(0, 1, 0)));
            b.Box({0, -0.4f, 0}, {0.7f, 0.3f, 0.04f}, pal::fin);
        }
        return b.Build();
    });
}

MeshHandle LaneMarker() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Lane Marker");
        // Red and white blocks round the ring, like a target's: the pattern marks the lane for
        // a player who cannot tell its red from the road, and the white stands out from the
        // asphalt in every kind of colour vision.
        constexpr int kBlocks = 12;
        constexpr float inner = 0.95f, outer = 1.3f, y = 0.03f;
        for (int i = 0; i < kBlocks; ++i) {
            // Each block covers 30 degrees. The block count must stay even, or the last block
            // would have the same colour as the first one beside it.
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / kBlocks;
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / kBlocks;
            const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
            const glm::vec3 i0 = d0 * inner + glm::vec3(0, y, 0), i1 = d1 * inner + glm::vec3(0, y, 0);
            const glm::vec3 o0 = d0 * outer + glm::vec3(0, y, 0), o1 = d1 * outer + glm::vec3(0, y, 0);
            const Color& c = i % 2 == 0 ? pal::marker : pal::white;
            // Both windings, so each block shows whichever way round the renderer takes a face.
            b.Triangle(i0, o0, o1, c).Triangle(i0, o1, i1, c);
            b.Triangle(i0, o1, o0, c).Triangle(i0, i1, o1, c);
        }
        for (int i = 0; i < 4; ++i) {
            // The same arrowhead turned by 0, 90, 180 and 270 degrees, its tip 0.35 from the
            // centre and pointing inwards. It lies slightly above the ring and clear of both the
            // ring's inner edge at 0.95 and the central disc of radius 0.2.
            b.Transform(At({0, 0, 0}, 90.0f * static_cast<float>(i)));
            b.Triangle({-0.22f, 0.035f, 0.85f}, {0.0f, 0.035f, 0.35f}, {0.22f, 0.035f, 0.85f}, pal::marker);
        }
        b.Identity();
        b.Disc({0, 0.031f, 0}, 0.2f, 10, pal::white);
        return b.Build();
    });
}

MeshHandle Debris() {
    static MeshHandle slot;
    static std::once_flag once;
    return Cached(slot, once, [] {
        MeshBuilder b("Debris");
        // Uneven scaling flattens the four-sided gem from 0.5 to 0.3 in height and makes it
        // narrower along z, so it looks like a broken piece and not a jewel.
        b.Transform(At({0, 0, 0}, 20, {1.0f, 0.6f, 0.8f}));
        b.Gem({0, 0, 0}, 0.3f, 0.5f, 4, Rgb(0x3A3D42));
        return b.Build();
    });
}

}  // namespace meshes

namespace materials {

namespace {
// Unlike the meshes, nothing is cached: each call creates its own material, so changing one does
// not affect another. The name is the label given to the material.
platform::MaterialHandle Make(const Color& color, const Color& emissive, const char* name) {
    auto m = platform::MakeMaterial(color, name);
    m->emissive = emissive;
    return m;
}
}  // namespace

platform::MaterialHandle Plain() {
    return Make(Rgb(0xFFFFFF), Color(0.0f), "Plain");
}
platform::MaterialHandle Paint() {
    return Make(Rgb(0xE8413C), Color(0.0f), "Paint");
}
platform::MaterialHandle Glow() {
    return Make(Rgb(0xFFFFFF), Color(0.15f, 0.75f, 0.95f, 0.9f), "Glow");
}
platform::MaterialHandle MarkerGlow() {
    return Make(Rgb(0xFFFFFF), Color(0.9f, 0.1f, 0.15f, 0.8f), "Marker");
}
platform::MaterialHandle Hidden() {
    return Make(Rgb(0x1E222B), Color(0.0f), "Hidden");
}

}  // namespace materials

}  // namespace lr::content
