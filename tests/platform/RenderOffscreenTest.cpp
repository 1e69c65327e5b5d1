// Draws small worlds offscreen (EGL surfaceless on Mesa) and reads pixels back. Skipped on a
// machine without an OpenGL ES 3 driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// Surface size in pixels. The canvas tests also use it as screen size and reference resolution, so
// one canvas unit is one pixel there.
constexpr int kW = 90, kH = 160;

struct Pixel {
    int r, g, b;
    // Turns each 0..1 channel into a byte by rounding, so 0.5 becomes int(127.5 + 0.5) = 128, and
    // accepts a difference up to and including the tolerance. All three channels must pass; alpha
    // is not compared.
    bool Near(const Color& c, int tolerance = 6) const {
        return std::abs(r - static_cast<int>(c.r * 255 + 0.5f)) <= tolerance &&
               std::abs(g - static_cast<int>(c.g * 255 + 0.5f)) <= tolerance &&
               std::abs(b - static_cast<int>(c.b * 255 + 0.5f)) <= tolerance;
    }
};
std::ostream& operator<<(std::ostream& o, const Pixel& p) {
    return o << "(" << p.r << "," << p.g << "," << p.b << ")";
}

// Each test fills the world, calls Draw once the scene is complete, then samples single pixels
// through At or AtWorld.
class Offscreen : public ::testing::Test {
protected:
    TestWorld w;
    OffscreenRenderer renderer;
    // Not owned: the camera is a component of an object in w. It stays null until SetUp has got
    // past the renderer's Init.
    Camera* cam = nullptr;
    // Four bytes per pixel, bottom row first. Each Draw refills it, so samples taken earlier are
    // gone after the next one.
    std::vector<std::uint8_t> px;
    const Color background = Rgb(0x102030);

    void SetUp() override {
        std::string error;
        // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so no test runs
        // with cam still null.
        if (!renderer.Init(kW, kH, error)) GTEST_SKIP() << "no offscreen GLES3: " << error;
        auto& camObj = w->CreateObject("Main Camera");
        cam = &camObj.Add<Camera>();
        // Without sky and fog an untouched pixel holds exactly clearColor, which is what the
        // comparisons with background rely on.
        cam->skyGradient = false;
        cam->fog = false;
        cam->clearColor = background;
    }

    // Renders the world as it stands, without a tick, and copies the result into px. It must run
    // before At or AtWorld, which look only at that copy.
    void Draw() {
        renderer.Render(*w);
        renderer.ReadPixels(px);
    }
    // x from the left, y up from the bottom.
    Pixel At(int x, int y) const {
        // At(25, 25) reads from byte (25 * 90 + 25) * 4 = 9100. x must be within 0..89 and y
        // within 0..159; the fourth byte of the pixel is left out.
        const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Samples the pixel that a world point projects to. It shows whatever is frontmost along that
    // line of sight, not necessarily a surface at p, and p must project into the picture.
    Pixel AtWorld(const glm::vec3& p) const {
        const glm::vec3 s = cam->WorldToScreenPoint(p, kW, kH);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // Adds one cube with a material of the given colour. Unlit is the default so that tests can
    // compare the pixel with that very colour, with no shading in it. The static mesh handle is
    // shared by all calls, which is what lets the instancing test expect a single draw.
    MeshRenderer& Cube(const glm::vec3& at, const Color& color, bool unlit = true, float size = 1.0f) {
        static const MeshHandle cube = MeshBuilder("Cube").Box({0, 0, 0}, {1, 1, 1}, Color(1.0f)).Build();
        auto& obj = w->CreateObject("Cube");
        obj.transform.localPosition = at;
        obj.transform.localScale = glm::vec3(size);
        auto& r = obj.Add<MeshRenderer>(cube, MakeMaterial(color));
        r.material()->unlit = unlit;
        return r;
    }
};

}  // namespace

// Each axis is checked twice: the colour at the projected point shows that drawing and
// WorldToScreenPoint agree, and the comparison with the middle of the screen shows that they are
// not both flipped. The mirrored points must be bare background.
TEST_F(Offscreen, PlusXIsOnTheRightAndPlusYAtTheTop) {
    Cube({2, 0, 10}, Rgb(0xFF0000));
    Cube({0, 3, 10}, Rgb(0x00FF00));
    Draw();
    EXPECT_TRUE(AtWorld({2, 0, 10}).Near(Rgb(0xFF0000))) << AtWorld({2, 0, 10});
    EXPECT_GT(cam->WorldToScreenPoint({2, 0, 10}, kW, kH).x, kW / 2.0f);
    EXPECT_TRUE(AtWorld({-2, 0, 10}).Near(background)) << "nothing mirrored onto the left";
    EXPECT_TRUE(AtWorld({0, 3, 10}).Near(Rgb(0x00FF00))) << AtWorld({0, 3, 10});
    EXPECT_GT(cam->WorldToScreenPoint({0, 3, 10}, kW, kH).y, kH / 2.0f);
    EXPECT_TRUE(AtWorld({0, -3, 10}).Near(background));
}

// The nearer cube is created first, so drawing in creation order alone would let the yellow one
// cover it. Both near cubes lie well before fogStart and keep their pure colours.
TEST_F(Offscreen, NearerSurfacesHideFartherOnesAndFogTakesTheDistance) {
    Cube({0, 0, 8}, Rgb(0x0000FF));
    Cube({0, 0, 12}, Rgb(0xFFFF00), true, 3.0f);  // bigger, behind
    auto& far = Cube({60, 0, 300}, Rgb(0xFFFFFF), false, 40.0f);
    // The far cube is 40 wide around z = 300, so it reaches from 280 to 320 and the far plane has
    // to lie behind that.
    cam->farClip = 1000;
    cam->fog = true;
    cam->fogColor = Rgb(0x808080);
    cam->fogStart = 50;
    cam->fogEnd = 200;
    Draw();
    EXPECT_TRUE(AtWorld({0, 0, 8}).Near(Rgb(0x0000FF))) << AtWorld({0, 0, 8});
    // Seen from the origin this point has slope 1.2 / 12 = 0.1. The blue front face ends at 0.5 /
    // 7.5 = 0.067 and the yellow one at 1.5 / 10.5 = 0.143, so the line of sight passes beside the
    // blue cube and hits the yellow.
    EXPECT_TRUE(AtWorld({1.2f, 0, 12}).Near(Rgb(0xFFFF00))) << "the part not covered shows";
    // The sample sits on the cube's front face, 300 - 40 / 2 = 280, which is past fogEnd at 200.
    // White must therefore have turned fully into the fog colour.
    EXPECT_TRUE(AtWorld({60, 0, 280}).Near(Rgb(0x808080), 3))
        << "beyond the fog's end only fog " << AtWorld({60, 0, 280});
    (void)far;
}

TEST_F(Offscreen, OneDrawPerMeshWhateverTheTints) {
    // Twelve renderers of one mesh, each with its own tint: still one instanced draw.
    const Color tints[] = {Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0x0000FF)};
    // Lays out four columns at x = -3, -1, 1, 3 and three rows at y = -2, 0, 2. Cube 7 stands at
    // (3, 0) with tint 7 % 3 = 1, green. As neighbours in a row differ by 1 and in a column by 4,
    // no two adjacent cubes share a tint, and a mixed-up instance shows.
    for (int i = 0; i < 12; ++i)
        Cube({-3.0f + 2.0f * static_cast<float>(i % 4), -2.0f + 2.0f * static_cast<float>(i / 4), 14},
             Rgb(0xFFFFFF))
            .MaterialInstance()
            .color = tints[i % 3];
    Draw();
    // The counts cover the whole Render call, so the scene must hold nothing else that draws.
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    EXPECT_EQ(renderer.stats().meshInstances, 12);
    for (int i = 0; i < 12; ++i) {
        // Has to stay the same formula as in the loop that placed the cubes, or the samples miss
        // them.
        const glm::vec3 p(-3.0f + 2.0f * static_cast<float>(i % 4), -2.0f + 2.0f * static_cast<float>(i / 4),
                          14);
        EXPECT_TRUE(AtWorld(p).Near(tints[i % 3])) << "cube " << i << " " << AtWorld(p);
    }
}

// Each case builds a fresh magenta cube in the middle of the view, hides it in one way, and
// expects plain background where it stands.
TEST_F(Offscreen, HiddenDisabledAndInactiveRenderersAreNotDrawn) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> hide;
    };
    const Case cases[] = {
        {"hidden material", [](MeshRenderer& r) { r.material()->hidden = true; }},
        {"not visible", [](MeshRenderer& r) { r.visible = false; }},
        {"disabled", [](MeshRenderer& r) { r.enabled = false; }},
        {"inactive parent",
         [](MeshRenderer& r) {
             // The renderer and its own object stay enabled; only the parent is switched off, so
             // the test needs inactivity to pass down the tree.
             auto& parent = r.world().CreateObject("Parent");
             r.object().SetParent(&parent);
             parent.SetActive(false);
         }},
        {"no mesh", [](MeshRenderer& r) { r.mesh = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& r = Cube({0, 0, 10}, Rgb(0xFF00FF));
        c.hide(r);
        Draw();
        EXPECT_TRUE(AtWorld({0, 0, 10}).Near(background)) << AtWorld({0, 0, 10});
        // The cube has to go before the next case, so that each picture is decided by one
        // renderer. r must not be used after this.
        r.object().Destroy();
        w.Frames(1);
    }
}

// One still, additive particle is drawn over the clear colour, and the sum of both is expected.
TEST_F(Offscreen, GlowingParticlesBrightenWhatIsBehind) {
    auto& obj = w->CreateObject("Sparks");
    obj.transform.localPosition = {0, 0, 6};
    w->BeginCreateBatch();
    auto& e = obj.Add<ParticleEmitter>();
    // Equal minimum and maximum take the chance out of speed and size. With speed 0 the particle
    // stays on the sampled point.
    e.speedMin = e.speedMax = 0;
    e.sizeMin = e.sizeMax = 2;
    e.startColor = e.endColor = Color(1, 0.5f, 0, 1);
    e.additive = true;
    e.shape = ParticleShape::Square;
    // No particles come by themselves, so the single Emit below accounts for the count of exactly
    // 1.
    e.rate = 0;
    w->EndCreateBatch();
    // Emitted after the fields are set, and drawn without a tick between, so the particle has not
    // aged.
    e.Emit(1);
    Draw();
    const Pixel p = AtWorld({0, 0, 6});
    // Red saturates at 1, green is 32 / 255 + 0.5, about 0.63, and blue keeps the background's 48
    // / 255. A particle that covered the background would give green 0.5 and blue 0 instead.
    EXPECT_TRUE(p.Near(Color(1.0f, background.g + 0.5f, background.b, 1), 8)) << "added, not covered: " << p;
    EXPECT_EQ(renderer.stats().particles, 1);
}

namespace {

// Creates a child whose two anchors both sit in the parent's lower left corner, so min and max are
// simply its corners measured from there: {10, 10} and {40, 40} make a square of 30.
SceneObject& Widget(World& w, SceneObject& parent, glm::vec2 min, glm::vec2 max) {
    auto& o = w.CreateObject("Widget", &parent);
    auto& r = o.Add<LayoutRect>();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetOffsets(min, max);
    return o;
}

}  // namespace

TEST_F(Offscreen, CanvasImagesFillTheirRectanglesAndMasksClipChildren) {
    auto& root = w->CreateObject("Canvas");
    // Reference resolution equal to the screen size gives a canvas scale of 1, so the widget
    // numbers below are also the pixels to sample.
    root.Add<Canvas>().referenceResolution = {kW, kH};
    w->input.screenWidth = kW;
    w->input.screenHeight = kH;
    Widget(*w, root, {10, 10}, {40, 40}).Add<ImageView>(Sprite(""), Rgb(0xFF0000));
    auto& mask = Widget(*w, root, {50, 100}, {80, 130});
    mask.Add<RectMask>();
    mask.Add<ImageView>(Sprite(""), Rgb(0x00FF00));
    // A child of the mask reaching out of it: only the part inside shows.
    auto& child = w->CreateObject("Child", &mask);
    auto& cr = child.Add<LayoutRect>();
    // Anchors stretched over the mask make the offsets relative to its own corners: the lower one
    // is (50 + 10, 100 - 60) = (60, 40), the upper one (80 + 0, 130 - 10) = (80, 120). Of that
    // only y from 100 up lies inside the mask.
    cr.SetAnchors({0, 0}, {1, 1});
    cr.SetOffsets({10, -60}, {0, -10});
    child.Add<ImageView>(Sprite(""), Rgb(0x0000FF));
    auto& faded = Widget(*w, root, {10, 100}, {40, 130});
    faded.Add<ImageView>(Sprite(""), Rgb(0xFFFFFF));
    // The image itself is opaque white, so only the group's alpha can make it vanish.
    faded.Add<CanvasGroup>().alpha = 0;
    Draw();

    EXPECT_TRUE(At(25, 25).Near(Rgb(0xFF0000))) << At(25, 25);
    EXPECT_TRUE(At(5, 25).Near(background)) << At(5, 25);
    EXPECT_TRUE(At(70, 110).Near(Rgb(0x0000FF))) << "the child inside the mask" << At(70, 110);
    EXPECT_TRUE(At(70, 60).Near(background)) << "the child below the mask is cut" << At(70, 60);
    // Inside the mask but left of the child and above it, so the mask's own image shows.
    EXPECT_TRUE(At(55, 125).Near(Rgb(0x00FF00))) << At(55, 125);
    EXPECT_TRUE(At(25, 115).Near(background)) << "a group at alpha 0 draws nothing" << At(25, 115);
}

TEST_F(Offscreen, CanvasParticlesAreDrawnInScreenSpaceOverTheirCanvas) {
    auto& root = w->CreateObject("Canvas");
    root.Add<Canvas>().referenceResolution = {kW, kH};
    w->input.screenWidth = kW;
    w->input.screenHeight = kH;
    // The burst comes before the red image among the canvas's children, yet its particle is
    // expected on top.
    auto& burstObject = w->CreateObject("Burst", &root);
    // Emitted at a widget's place, as the garage's upgrade burst is: in screen pixels.
    Widget(*w, root, {0, 0}, {kW, kH}).Add<ImageView>(Sprite(""), Rgb(0xFF0000));
    burstObject.transform.localPosition = {30, 50, 0};
    w->BeginCreateBatch();
    auto& e = burstObject.Add<ParticleEmitter>();
    e.speedMin = e.speedMax = 0;
    // Centred on (30, 50), a size of 12 covers x 24 to 36 and y 44 to 56. The sample at y = 60 is
    // just outside it.
    e.sizeMin = e.sizeMax = 12;
    e.startColor = e.endColor = Rgb(0x00FF00);
    e.shape = ParticleShape::Square;
    e.rate = 0;
    w->EndCreateBatch();
    e.Emit(1);
    Draw();
    EXPECT_TRUE(At(30, 50).Near(Rgb(0x00FF00))) << "over the canvas's own image: " << At(30, 50);
    EXPECT_TRUE(At(30, 60).Near(Rgb(0xFF0000))) << "only its own size: " << At(30, 60);
    EXPECT_TRUE(At(45, 80).Near(Rgb(0xFF0000))) << At(45, 80);
    EXPECT_EQ(renderer.stats().particles, 1);
}

TEST_F(Offscreen, LabelsPutInkInsideTheirRectangle) {
    if (!Font::Get(FontStyle::Regular).loaded()) GTEST_SKIP() << "no DejaVu font";
    auto& root = w->CreateObject("Canvas");
    root.Add<Canvas>().referenceResolution = {kW, kH};
    w->input.screenWidth = kW;
    w->input.screenHeight = kH;
    // The markup colours only the first two letters; the other two fall back to the label's own
    // green, so both inks must turn up.
    auto& label = Widget(*w, root, {5, 60}, {85, 100}).Add<TextLabel>("<color=#FF0000>HH</color>HH");
    label.fontSize = 20;
    label.color = Rgb(0x00FF00);
    label.horizontalAlign = HorizontalAlign::Left;
    label.verticalAlign = VerticalAlign::Middle;
    Draw();
    int red = 0, green = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Pixel p = At(x, y);
            if (p.Near(background, 20)) continue;
            // The label spans y 60 to 100, and glyphs may overshoot it by 5 pixels above and
            // below. Sideways there is no such allowance.
            const bool inside = x >= 5 && x < 85 && y >= 55 && y < 105;
            if (!inside) ++outside;
            // The thresholds count only nearly solid ink. An even blend of red with the background
            // has r of about (255 + 16) / 2 = 135 and counts for neither colour.
            if (p.r > 150 && p.g < 80) ++red;
            if (p.g > 150 && p.r < 80) ++green;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(Offscreen, EveryScriptsFaceDrawsItsGlyphsInsideTheRectangle) {
    auto& root = w->CreateObject("Canvas");
    root.Add<Canvas>().referenceResolution = {kW, kH};
    w->input.screenWidth = kW;
    w->input.screenHeight = kH;
    // Arabic, Devanagari and Japanese come from the Noto faces, drawn by FreeType like DejaVu.
    auto& label = Widget(*w, root, {5, 60}, {85, 100}).Add<TextLabel>("x");
    label.fontSize = 20;
    label.color = Rgb(0x00FF00);
    label.verticalAlign = VerticalAlign::Middle;
    for (const char* text : {"بيت", "क्ष", "ゲーム", "Ж"}) {
        SCOPED_TRACE(text);
        label.SetText(text);
        // Checked before drawing, since the ink count below can't tell the right glyph from any
        // other. ASSERT leaves the whole test, so later texts are not tried.
        ASSERT_FALSE(label.HasMissingGlyph());
        Draw();
        int ink = 0, outside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Pixel p = At(x, y);
                if (p.Near(background, 20)) continue;
                if (!(x >= 5 && x < 85 && y >= 55 && y < 105)) ++outside;
                if (p.g > 150 && p.r < 80) ++ink;
            }
        EXPECT_GT(ink, 10);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Offscreen, RightToLeftMirrorsWidgetsAndFlipsOnlyDirectionalImages) {
    auto& root = w->CreateObject("Canvas");
    root.Add<Canvas>().referenceResolution = {kW, kH};
    w->input.screenWidth = kW;
    w->input.screenHeight = kH;
    // Switches the whole world's layout, so it applies to every widget below; only directional
    // decides whether an image's content turns too.
    w->GetOrAddSystem<UiSystem>().rightToLeft = true;
    // A half-filled bar across the top: a directional one fills from the reading start (the
    // right), a plain one from the left. A square at the left edge lands at the right.
    auto& directional = Widget(*w, root, {0, 140}, {kW, 150}).Add<ImageView>(Sprite(""), Rgb(0xFF0000));
    // Both bars span the full width, so mirroring leaves their rectangles in place and only the
    // fill can differ: the directional one covers x 45 to 90, the plain one 0 to 45.
    directional.fillAmount = 0.5f;
    directional.directional = true;
    auto& plain = Widget(*w, root, {0, 120}, {kW, 130}).Add<ImageView>(Sprite(""), Rgb(0x00FF00));
    plain.fillAmount = 0.5f;
    // Mirrored, x 0 to 20 becomes 90 - 20 = 70 to 90, so the sample at x = 80 falls in its middle.
    Widget(*w, root, {0, 10}, {20, 30}).Add<ImageView>(Sprite(""), Rgb(0x0000FF));
    Draw();
    EXPECT_TRUE(At(kW - 10, 145).Near(Rgb(0xFF0000))) << At(kW - 10, 145);
    EXPECT_TRUE(At(10, 145).Near(background)) << At(10, 145);
    EXPECT_TRUE(At(10, 125).Near(Rgb(0x00FF00))) << At(10, 125);
    EXPECT_TRUE(At(kW - 10, 125).Near(background)) << At(kW - 10, 125);
    EXPECT_TRUE(At(kW - 10, 20).Near(Rgb(0x0000FF))) << At(kW - 10, 20);
    EXPECT_TRUE(At(10, 20).Near(background)) << At(10, 20);
}
