/*
 * Checks the list that DescribeScreen gives a screen reader and the points that TapPointOf gives
 * for its ids, on small canvases built by hand. Widgets are placed through UiScene and a frame is
 * run before the screen is described, compared as plain strings or tapped. An item's id is its
 * path below the canvas and is what links the two calls. Clicked buttons record their names, which
 * shows which button a point really hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AccessibleScreen.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "support/UiScene.h"

namespace lr::platform {
namespace {

using test::UiScene;

// role, name, enabled: what a screen reader reads, in order.
std::vector<std::string> Read(World& world) {
    // Flattens the items to one string each, so a single vector comparison checks role, name,
    // state and order together. Whatever is not a button is written as text.
    std::vector<std::string> out;
    for (const AccessibleItem& item : DescribeScreen(world))
        out.push_back(std::string(item.role == AccessibleItem::Role::Button ? "button " : "text ") +
                      item.name + (item.enabled ? "" : " (disabled)"));
    return out;
}

// The corners are in the parent's own coordinates: RESTART spans {0, 0} to {440, 180} because its
// button runs from 60 to 500 across and from 200 to 380 up. The object is returned so that a
// caller can add to it, as the faded hint does.
SceneObject& Caption(UiScene& ui, SceneObject& parent, const std::string& name, const std::string& text,
                     glm::vec2 min, glm::vec2 max) {
    SceneObject& o = ui.Widget(parent, name, min, max);
    o.Add<TextLabel>(text);
    return o;
}

// A dead screen's worth: a title, a score with markup over two lines, captioned buttons, an icon
// button, one still fading in, a text faded out and one slid off the screen.
struct DeadScreen {
    UiScene ui;
    // The buttons are handed this vector's address, so the screen has to stay where it was built
    // while they are in use.
    std::vector<std::string> clicks;
    ButtonView* restart = nullptr;
    ButtonView* garage = nullptr;

    DeadScreen() {
        Caption(ui, *ui.root, "Title", "CRASHED!", {0, 1500}, {1080, 1700});
        Caption(ui, *ui.root, "Score", "<color=#FFD54A>1 234</color>\n  metres", {0, 1300}, {1080, 1450});
        restart = &ui.Button(*ui.root, "Restart", {60, 200}, {500, 380}, &clicks);
        Caption(ui, restart->object(), "Text", "RESTART", {0, 0}, {440, 180});
        garage = &ui.Button(*ui.root, "Garage", {580, 200}, {1020, 380}, &clicks);
        Caption(ui, garage->object(), "Text", "GARAGE", {0, 0}, {440, 180});
        // Its caption is a sign rather than a word; the name expected from the reader is Pause,
        // the object's name without its Button ending.
        ButtonView& pause = ui.Button(*ui.root, "Pause Button", {930, 1770}, {1040, 1890}, &clicks);
        Caption(ui, pause.object(), "Text", "II", {0, 0}, {110, 120});
        Caption(ui, *ui.root, "Hint", "faded", {0, 600}, {1080, 700}).Add<CanvasGroup>().alpha = 0.0f;
        // Starts at x 1200 on a canvas 1080 wide, so no part of it is in view.
        Caption(ui, *ui.root, "Away", "slid off", {1200, 600}, {1500, 700});
        ui.world.Frames(1);
    }
};

// The score's colour markup is dropped, and its line break and indent become one space. Button
// captions name their buttons and are not read a second time as texts, and the faded and
// off-screen texts are left out.
TEST(AccessibleScreen, ReadsTheButtonsAndTextsAPlayerSeesInDrawingOrder) {
    DeadScreen dead;
    dead.garage->interactable = false;  // still fading in: shown, but takes no tap yet
    EXPECT_EQ(Read(*dead.ui.world),
              (std::vector<std::string>{"text CRASHED!", "text 1 234 metres", "button RESTART",
                                        "button GARAGE (disabled)", "button Pause"}));
}

TEST(AccessibleScreen, AModalHidesWhatIsUnderItUntilItCloses) {
    DeadScreen dead;
    // The alert covers the whole canvas and is added last, so it is drawn over everything else.
    // The list shrinks from five items to its own two, and the five return once it is inactive.
    SceneObject& alert = dead.ui.Widget(*dead.ui.root, "Alert", {0, 0}, {1080, 1920});
    alert.Add<ImageView>();  // the dimmed backdrop catches every tap
    Caption(dead.ui, alert, "Question", "Watch an ad for double coins?", {100, 900}, {980, 1100});
    ButtonView& no = dead.ui.Button(alert, "No", {100, 600}, {500, 800}, &dead.clicks);
    Caption(dead.ui, no.object(), "Text", "NO, THANKS", {0, 0}, {400, 200});
    dead.ui.world.Frames(1);
    EXPECT_EQ(Read(*dead.ui.world),
              (std::vector<std::string>{"text Watch an ad for double coins?", "button NO, THANKS"}));

    alert.SetActive(false);
    dead.ui.world.Frames(1);
    EXPECT_EQ(Read(*dead.ui.world).size(), 5u) << "the dead screen is read again once the alert has gone";
}

TEST(AccessibleScreen, ATapAtTheDescribedPointIsATapOnThatButton) {
    DeadScreen dead;
    World& world = *dead.ui.world;
    const std::vector<AccessibleItem> items = DescribeScreen(world);
    ASSERT_GE(items.size(), 4u);
    // Index 3 follows from the drawing order: title, score, restart, garage.
    const AccessibleItem& garage = items[3];
    EXPECT_EQ(garage.id, "Canvas/Garage");
    for (const char* id : {"Canvas/Restart", "Canvas/Garage"}) {
        SCOPED_TRACE(id);
        const auto at = TapPointOf(world, id);
        ASSERT_TRUE(at.has_value());
        dead.ui.Tap(*at);
    }
    EXPECT_EQ(dead.clicks, (std::vector<std::string>{"Restart", "Garage"}));

    // A text is touched at its middle ("TOUCH THE SCREEN TO START").
    const auto title = TapPointOf(world, "Canvas/Title");
    ASSERT_TRUE(title.has_value());
    // The title runs from 1500 to 1700 in height, so its middle is 1600.
    EXPECT_NEAR(title->y, 1600.0f, 1.0f);

    // Nothing to tap: a name that is not on screen, a text faded out, a button that takes no tap yet.
    dead.garage->interactable = false;
    for (const char* id : {"Canvas/Shop", "Canvas/Hint", "Canvas/Garage"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(TapPointOf(world, id).has_value());
    }
}

// The first of the siblings keeps the plain path and the later ones get #1 and #2, so an id still
// points to one widget when rows share a name.
TEST(AccessibleScreen, SiblingsOfOneNameKeepIdsOfTheirOwn) {
    UiScene ui;
    std::vector<std::string> clicks;
    SceneObject& list = ui.Widget(*ui.root, "Rows", {0, 0}, {1080, 1920});
    for (int row = 0; row < 3; ++row) {
        ButtonView& watch =
            ui.Button(list, "Watch", {100.0f, 300.0f * row}, {500.0f, 300.0f * row + 200}, &clicks);
        Caption(ui, watch.object(), "Text", "WATCH " + std::to_string(row), {0, 0}, {400, 200});
    }
    ui.world.Frames(1);
    std::vector<std::string> ids;
    for (const AccessibleItem& item : DescribeScreen(*ui.world)) ids.push_back(item.id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"Canvas/Rows/Watch", "Canvas/Rows/Watch#1", "Canvas/Rows/Watch#2"}));
    const auto second = TapPointOf(*ui.world, "Canvas/Rows/Watch#1");
    ASSERT_TRUE(second.has_value());
    // The second row's button runs from 300 to 500 in height, so its middle is 400 canvas units;
    // the scale factor turns that into the screen pixels a tap uses.
    EXPECT_NEAR(second->y, 400.0f * ui.canvas->ScaleFactor(), 1.0f);
}

}  // namespace
}  // namespace lr::platform
