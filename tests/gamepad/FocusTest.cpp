// The pad's focus on a screen of buttons: where it starts, where each push takes it, A and B,
// the ring, what it never rests on, and lists scrolled to show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PadHelpers.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiFocus.h"
#include "support/TestWorld.h"
#include "support/UiScene.h"

namespace lr::platform {
namespace {

using D = PadDirection;

// A menu-like screen (canvas units = pixels at 1080 x 1920):
//
//   [            Top            ]      y 1400..1600
//   [ Left ]   [ Mid ]   [ Right ]     y 1000..1200
//   [ Back ]                           y  600..800   (goes back)
struct Screen : test::UiScene {
    test::PadThumb pad{world};
    // Every button made below gets the address of this list and its click adds the button's name,
    // so a Screen must not be copied or moved.
    std::vector<std::string> clicks;

    Screen() {
        Button("Top", {100, 1400}, {980, 1600});
        Button("Left", {100, 1000}, {400, 1200});
        Button("Mid", {440, 1000}, {640, 1200});
        Button("Right", {680, 1000}, {980, 1200});
        Button("Back", {100, 600}, {400, 800}).goesBack = true;
        // One frame for the layout to be worked out before a test pushes anything.
        world.Frames(1);
    }
    // Hides the scene's own Button, hence the qualified call inside. Clicks are recorded and the
    // corners set to 20, which the ring's radius is later compared with.
    ButtonView& Button(const std::string& name, glm::vec2 min, glm::vec2 max, SceneObject* parent = nullptr) {
        ButtonView& b = UiScene::Button(parent ? *parent : *root, name, min, max, &clicks);
        b.object().Get<ImageView>()->cornerRadius = 20;
        return b;
    }
    UiFocus& focus() { return world->GetOrAddSystem<UiFocus>(); }
    // Gives an empty name when nothing has the focus, so that tests can compare without a null
    // check.
    std::string Focused() {
        ButtonView* b = focus().focused();
        return b ? b->object().name : "";
    }
    // The name must exist on the screen: neither the object nor its button is checked for null.
    ButtonView& Get(const std::string& name) { return *root->Find(name)->Get<ButtonView>(); }
};

}  // namespace

TEST(PadFocus, EachPushGoesToTheNearestButtonThatWayOnScreen) {
    Screen s;
    EXPECT_FALSE(s.focus().ringVisible()) << "no ring before the pad is used";
    s.pad.Push(D::Down);
    EXPECT_EQ(s.Focused(), "Top") << "the first push shows the ring on the biggest button, no more";
    EXPECT_TRUE(s.focus().ringVisible());

    struct Step {
        D push;
        const char* then;
    };
    // The steps build on each other, each starting where the one before ended, so their order
    // matters. Top and Mid share the middle x = 540, Left and Back share 250. That is why Down
    // from Top finds Mid, and Up from Back finds Left.
    const Step steps[] = {
        {D::Down, "Mid"},                        // of the three under Top, the one beneath its middle
        {D::Left, "Left"},   {D::Left, "Left"},  // nothing further left: the focus stays
        {D::Right, "Mid"},   {D::Right, "Right"},
        {D::Right, "Right"}, {D::Down, "Back"},  // lower and off to the left: still the only one down there
        {D::Up, "Left"},                         // straight above
        {D::Up, "Top"},      {D::Up, "Top"},
    };
    for (const Step& step : steps) {
        s.pad.Push(step.push);
        EXPECT_EQ(s.Focused(), step.then) << "after a push " << static_cast<int>(step.push);
    }
    EXPECT_TRUE(s.clicks.empty()) << "moving presses nothing";
    EXPECT_EQ(s.world->input.pendingPadTurn(), D::None) << "the menu took the pushes, not the car";
}

TEST(PadFocus, APressesTheFocusedButtonTheWayATapDoes) {
    Screen s;
    s.pad.Push(D::Down);  // ring on Top
    s.pad.Push(D::Down);  // Mid
    ButtonView& mid = s.Get("Mid");
    // The button is worked by hand here, since pad.Press would hold and release in one call and
    // leave no moment to look at the pressed state.
    s.world->input.PressPadButton(PadButton::A);
    s.world.Frames(1);
    EXPECT_TRUE(mid.pressed()) << "held down it shows pressed, like a finger on it";
    EXPECT_TRUE(s.clicks.empty()) << "the click comes on release, as with a tap";
    s.world->input.ReleasePadButton(PadButton::A);
    s.world.Frames(1);
    EXPECT_FALSE(mid.pressed());
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Mid"}));

    // A push while A is down moves away and lets the press go without a click.
    s.world->input.PressPadButton(PadButton::A);
    s.world.Frames(1);
    s.pad.Push(D::Left);
    s.world->input.ReleasePadButton(PadButton::A);
    s.world.Frames(1);
    EXPECT_EQ(s.Focused(), "Left");
    EXPECT_FALSE(mid.pressed());
    // Still the one click from before: the press ended with the focus gone from Mid, and Left did
    // not get it either.
    EXPECT_EQ(s.clicks.size(), 1u);
}

TEST(PadFocus, BPressesTheBackButtonAndNothingWhereThereIsNone) {
    Screen s;
    s.pad.Push(D::Down);
    // The ring is on Top at this point, so B finds its button by the goesBack mark, not by the
    // focus.
    s.pad.Press(PadButton::B);
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Back"}));
    // With Back hidden nothing on the screen goes back, and B must not fall through to the focused
    // Top.
    s.Get("Back").object().SetActive(false);
    s.world.Frames(1);
    s.pad.Press(PadButton::B);
    EXPECT_EQ(s.clicks.size(), 1u);
}

TEST(PadFocus, ATouchHidesTheRingAndTheNextPushOnlyBringsItBack) {
    Screen s;
    s.pad.Push(D::Down);
    s.pad.Push(D::Down);
    ASSERT_EQ(s.Focused(), "Mid");
    // The point (10, 10) lies outside all the buttons, so the touch changes the device in use
    // without clicking anything.
    s.world->input.PressTouch(0, {10, 10});
    s.world.Frames(1);
    s.world->input.ReleaseTouch(0);
    s.world.Frames(1);
    EXPECT_FALSE(s.focus().ringVisible());
    EXPECT_EQ(s.Focused(), "");
    // Back on the pad: A first shows where the focus is, and presses nothing.
    s.pad.Press(PadButton::A);
    EXPECT_TRUE(s.focus().ringVisible());
    // The focus starts over on the biggest button. Mid, where it was before the touch, is not
    // remembered.
    EXPECT_EQ(s.Focused(), "Top");
    EXPECT_TRUE(s.clicks.empty());
    s.pad.Press(PadButton::A);
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Top"}));
}

TEST(PadFocus, TheRingSurroundsTheFocusedButton) {
    Screen s;
    s.pad.Push(D::Down);
    const UiRect ring = s.focus().ringRect();
    const UiRect top{{100, 1400}, {980, 1600}};
    // The comparisons are strict on all four sides: a ring lying exactly on the button's edge
    // would fail.
    EXPECT_LT(ring.min.x, top.min.x);
    EXPECT_LT(ring.min.y, top.min.y);
    EXPECT_GT(ring.max.x, top.max.x);
    EXPECT_GT(ring.max.y, top.max.y);
    EXPECT_GT(s.focus().ringRadius(), 20.0f) << "rounder than the button it goes around";
    EXPECT_GT(s.focus().ringThickness(), 0.0f);
}

TEST(PadFocus, NeverRestsOnButtonsATapCouldNotPress) {
    struct Case {
        const char* what;
        void (*change)(Screen&);
    };
    const Case cases[] = {
        {"not interactable", [](Screen& s) { s.Get("Mid").interactable = false; }},
        {"not navigable", [](Screen& s) { s.Get("Mid").navigable = false; }},
        {"hidden", [](Screen& s) { s.Get("Mid").object().SetActive(false); }},
        {"under a panel",
         [](Screen& s) {
             // The panel reaches 20 past Mid on the left and right and so covers it whole, but
             // ends short of Left (up to 400) and Right (from 680). Being added last it lies on
             // top.
             s.Widget(*s.root, "Panel", {420, 950}, {660, 1250}).Add<ImageView>();
         }},
    };
    for (const Case& c : cases) {
        Screen s;
        c.change(s);
        s.world.Frames(1);
        s.pad.Push(D::Down);  // ring on Top
        s.pad.Push(D::Down);
        // Which button is taken instead is left open. The second check matters as well: the focus
        // must go somewhere and not vanish.
        EXPECT_NE(s.Focused(), "Mid") << c.what;
        EXPECT_FALSE(s.Focused().empty()) << c.what;
    }
}

TEST(PadFocus, ABackButtonUnderAnAlertIsOutOfReach) {
    Screen s;
    // An alert's backdrop over the whole screen, with its own button.
    SceneObject& backdrop = s.Widget(*s.root, "Backdrop", {0, 0}, {1080, 1920});
    // The image makes the backdrop cover what is behind it. Ok is its child and lies in front of
    // it, so it stays reachable.
    backdrop.Add<ImageView>();
    s.Button("Ok", {300, 900}, {780, 1100}, &backdrop);
    s.world.Frames(1);
    // The first push only shows the ring, so its direction plays no part.
    s.pad.Push(D::Up);
    EXPECT_EQ(s.Focused(), "Ok");
    s.pad.Push(D::Down);
    s.pad.Push(D::Left);
    EXPECT_EQ(s.Focused(), "Ok") << "nothing else is reachable";
    s.pad.Press(PadButton::B);
    EXPECT_TRUE(s.clicks.empty()) << "the screen's back button lies under the alert";
    s.pad.Press(PadButton::A);
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Ok"}));
}

TEST(PadFocus, AButtonScrolledOutOfItsListIsScrolledIntoView) {
    test::TestWorld world;
    test::PadThumb pad{world};
    // This test builds its own world without the Screen above, so the screen size has to be set
    // here for canvas units to equal pixels.
    world->input.screenWidth = 1080;
    world->input.screenHeight = 1920;
    SceneObject& root = world->CreateObject("Canvas");
    root.Add<Canvas>();
    world->BeginCreateBatch();
    // A list 400 high showing 4 of 10 rows of 100.
    SceneObject& view = world->CreateObject("List", &root);
    auto& viewRect = view.Add<LayoutRect>();
    viewRect.SetAnchors({0, 0}, {0, 0});
    viewRect.SetOffsets({100, 500}, {900, 900});
    view.Add<ImageView>();
    auto& scroll = view.Add<ScrollView>();
    SceneObject& content = world->CreateObject("Content", &view);
    auto& contentRect = content.Add<LayoutRect>();
    // The content hangs from the top edge of the list and reaches 1000 down, so 600 of it is
    // always out of view.
    contentRect.SetAnchors({0, 1}, {1, 1});
    contentRect.pivot = {0.5f, 1.0f};
    contentRect.SetOffsets({0, -1000}, {0, 0});
    scroll.content = &contentRect;
    std::vector<ButtonView*> rows;
    for (int i = 0; i < 10; ++i) {
        SceneObject& row = world->CreateObject("Row " + std::to_string(i), &content);
        auto& r = row.Add<LayoutRect>();
        r.SetAnchors({0, 1}, {1, 1});
        // Row i takes the i-th hundred from the top, less 5 at each end: row 0 spans -95 to -5,
        // row 9 spans -995 to -905.
        r.SetOffsets({10, -100.0f * static_cast<float>(i + 1) + 5},
                     {-10, -100.0f * static_cast<float>(i) - 5});
        row.Add<ImageView>();
        rows.push_back(&row.Add<ButtonView>());
    }
    world->EndCreateBatch();
    world.Frames(1);
    // A vertical position of 1 is the top of the list, 0 the bottom. Starting at the top leaves
    // the last six rows out of view.
    scroll.SetNormalizedPosition({0, 1});
    world.Frames(1);

    auto& focus = world->GetOrAddSystem<UiFocus>();
    pad.Push(D::Down);
    ASSERT_NE(focus.focused(), nullptr);
    // Nine pushes lead from the first row to the last. The three extra ones show that the focus
    // stays at the end and does not jump round.
    for (int i = 0; i < 12; ++i) pad.Push(D::Down);
    EXPECT_EQ(focus.focused(), rows.back()) << "every row is reachable, the last one too";
    world.Frames(2);
    EXPECT_LT(scroll.normalizedPosition().y, 0.05f) << "the list went down to show it";
    const UiRect last = rows.back()->Get<LayoutRect>()->screenRect();
    const UiRect viewport = viewRect.screenRect();
    // The row must be visible whole, not just touched by the view. Half a pixel is allowed for
    // rounding.
    EXPECT_GE(last.min.y, viewport.min.y - 0.5f);
    EXPECT_LE(last.max.y, viewport.max.y + 0.5f);
    // The way back is checked too, as rows above the view need scrolling in the other direction.
    for (int i = 0; i < 12; ++i) pad.Push(D::Up);
    EXPECT_EQ(focus.focused(), rows.front());
    world.Frames(2);
    EXPECT_GT(scroll.normalizedPosition().y, 0.95f);
}

}  // namespace lr::platform
