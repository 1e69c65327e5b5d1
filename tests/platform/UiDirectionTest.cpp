// A right-to-left world mirrors its widgets as Arabic apps do, and a label tells where its text
// lies against its box (what the all-screens check of every language asks).
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"

namespace lr::platform {
namespace {

struct Screen {
    test::TestWorld world;
    SceneObject* root = nullptr;

    Screen() {
        world->input.screenWidth = 1080;
        world->input.screenHeight = 1920;
        root = &world->CreateObject("Canvas");
        root->Add<Canvas>();
    }
    LayoutRect& Widget(const char* name, SceneObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 offsetMin, glm::vec2 offsetMax) {
        SceneObject& o = world->CreateObject(name, parent ? parent : root);
        auto& r = o.Add<LayoutRect>();
        r.SetAnchors(anchorMin, anchorMax);
        r.SetOffsets(offsetMin, offsetMax);
        return r;
    }
    void SetRightToLeft(bool rtl) { world->GetOrAddSystem<UiSystem>().rightToLeft = rtl; }
};

TEST(UiDirection, RightToLeftMirrorsEveryWidgetAboutTheCanvasAndLeavesHeightsAlone) {
    Screen s;
    // A back button at the top left, a row stretched with insets, a child at its row's start.
    LayoutRect& back = s.Widget("Back", nullptr, {0, 1}, {0, 1}, {40, -140}, {140, -40});
    LayoutRect& row = s.Widget("Row", nullptr, {0, 0.5f}, {1, 0.5f}, {60, -50}, {-200, 50});
    LayoutRect& icon = s.Widget("Icon", &row.object(), {0, 0}, {0, 1}, {10, 0}, {110, 0});
    icon.transform().localPosition.x = 20.0f;  // an animation's displacement mirrors as well
    const UiRect backL = back.rect(), rowL = row.rect(), iconL = icon.rect();

    s.SetRightToLeft(true);
    const float width = 1080.0f;
    struct Case {
        const char* name;
        UiRect ltr, rtl;
    } cases[] = {{"back", backL, back.rect()}, {"row", rowL, row.rect()}, {"icon", iconL, icon.rect()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.rtl.min.x, width - c.ltr.max.x, 1e-3f);
        EXPECT_NEAR(c.rtl.max.x, width - c.ltr.min.x, 1e-3f);
        EXPECT_FLOAT_EQ(c.rtl.min.y, c.ltr.min.y);
        EXPECT_FLOAT_EQ(c.rtl.max.y, c.ltr.max.y);
    }
    EXPECT_GT(back.rect().min.x, 900.0f);  // the back button moved to the top right

    // The drawing list places the same rectangles and knows they are mirrored.
    const auto& list = s.world->GetOrAddSystem<UiSystem>().BuildDrawList(*s.world);
    bool seen = false;
    for (const UiElement& e : list) {
        if (e.object != &icon.object()) continue;
        seen = true;
        EXPECT_TRUE(e.mirrored);
        EXPECT_NEAR(e.rect.min.x, icon.rect().min.x, 1e-3f);
    }
    EXPECT_TRUE(seen);

    s.SetRightToLeft(false);
    EXPECT_NEAR(back.rect().min.x, backL.min.x, 1e-3f);
}

TEST(UiDirection, MovingAMirroredWidgetToAPointPutsItThere) {
    Screen s;
    s.SetRightToLeft(true);
    LayoutRect& coin = s.Widget("Coin", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-20, -20}, {20, 20});
    coin.SetWorldPosition({300.0f, 700.0f, 0.0f});
    EXPECT_NEAR(coin.WorldPosition().x, 300.0f, 1e-2f);
    EXPECT_NEAR(coin.WorldPosition().y, 700.0f, 1e-2f);
}

TEST(UiDirection, LabelsStartAtTheRightUnderRightToLeft) {
    Screen s;
    LayoutRect& r = s.Widget("Caption", nullptr, {0, 0.5f}, {1, 0.5f}, {0, -50}, {0, 50});
    auto& label = r.object().Add<TextLabel>("Garage");
    label.fontSize = 40.0f;
    label.wrap = false;
    const UiRect ltr = label.Layout().bounds;
    EXPECT_NEAR(ltr.min.x, 0.0f, 1e-3f);
    s.SetRightToLeft(true);
    const UiRect rtl = label.Layout().bounds;  // laid out again: the direction is in its key
    EXPECT_NEAR(rtl.max.x, label.LocalSize().x, 1e-3f);
    EXPECT_NEAR(rtl.width(), ltr.width(), 1e-3f);
    // Centred text stays centred.
    label.horizontalAlign = HorizontalAlign::Center;
    EXPECT_NEAR(label.Layout().bounds.center().x, label.LocalSize().x * 0.5f, 1e-3f);
}

TEST(TextExtent, TellsWhenTextLeavesItsBox) {
    struct Case {
        const char* text;
        float width;
        bool wrap;
        bool leaves;
    } cases[] = {
        {"Play", 400.0f, false, false},
        {"Collect coins in one run", 200.0f, false, true},                    // one line, too wide
        {"Collect coins in one run", 420.0f, true, false},                    // wraps into its height
        {"Collect coins in one run and then some more", 200.0f, true, true},  // too many lines
        {"ゲームを始めましょう", 100.0f, true, true},                         // five lines of two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Screen s;
        LayoutRect& r = s.Widget("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {c.width, 120});
        auto& label = r.object().Add<TextLabel>(c.text);
        label.fontSize = 40.0f;
        label.wrap = c.wrap;
        const TextExtent e = label.Extent();
        EXPECT_EQ(e.LeavesBox(), c.leaves);
        EXPECT_FALSE(label.HasMissingGlyph());
        EXPECT_FLOAT_EQ(e.box.x, c.width);
        // Ink lies inside the advance box's height give or take the accents.
        EXPECT_FALSE(e.ink.empty());
    }
}

}  // namespace
}  // namespace lr::platform
