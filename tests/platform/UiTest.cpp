/*
 * Tests the user interface in small scenes: how anchors, offsets and screen size become
 * rectangles, and which widget a press, a move and a release reach. Layout tests build widgets and
 * query their rectangles; input tests drive the pointer through UiScene and compare the names or
 * values the callbacks recorded. Draw order, tint, fading and clipping are read from the list that
 * BuildDrawList returns, which runs from back to front. The y axis points up, and taps in the
 * default scene use the same numbers as the widgets' corners.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "support/TestWorld.h"
#include "support/UiScene.h"

namespace lr::platform {
namespace {

using test::UiScene;

// The tolerance is needed because fractions such as 0.45 and 0.55 have no exact float value.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

TEST(LayoutRect, AnchorsAreFractionsOfTheParentAndOffsetsAddUnits) {
    UiScene ui;
    // The parent does not start at the origin, so a child placed without adding the parent's
    // corner would fail.
    SceneObject& parentObj = ui.Widget(*ui.root, "Buttons", {40, 100}, {1040, 300});  // 1000 x 200
    // A corner is the parent's corner plus anchor times parent size plus offset. For the centred
    // case the left edge is 40 + 0.5 * 1000 - 50 = 490 and the bottom is 100 + 0.5 * 200 - 25 =
    // 175.
    struct Case {
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
        glm::vec2 min, max;
    } cases[] = {
        {{0, 0}, {0.45f, 1}, {0, 0}, {0, 0}, {40, 100}, {490, 300}},     // confirm with both buttons
        {{0.55f, 0}, {1, 1}, {0, 0}, {0, 0}, {590, 100}, {1040, 300}},   // cancel beside it
        {{0, 0}, {1, 1}, {10, 20}, {-10, -20}, {50, 120}, {1030, 280}},  // stretched with insets
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -25}, {50, 25}, {490, 175}, {590, 225}},  // fixed size, centred
        {{1, 1}, {1, 1}, {-100, -50}, {0, 0}, {940, 250}, {1040, 300}},              // top-right corner
    };
    for (const auto& c : cases) {
        // The children pile up under one parent. Each is placed from the parent alone, so the
        // earlier ones do not shift it.
        SceneObject& o = ui.world->CreateObject("Child", &parentObj);
        auto& r = o.Add<LayoutRect>();
        r.SetAnchors(c.anchorMin, c.anchorMax);
        r.SetOffsets(c.offsetMin, c.offsetMax);
        ExpectRect(r.rect(), c.min, c.max);
    }
    // A rect at anchor max (0.45, 1) in a 1000-wide parent ends at 450 of it.
    auto* confirm = parentObj.Child(0)->Get<LayoutRect>();
    EXPECT_NEAR(confirm->rect().max.x - parentObj.Get<LayoutRect>()->rect().min.x, 450.0f, 1e-3f);
    // Changing an anchor by code moves the rectangle at the next query.
    confirm->anchorMax = {1.0f, confirm->anchorMax.y};
    ExpectRect(confirm->rect(), {40, 100}, {1040, 300});
}

TEST(LayoutRect, ThePlainObjectsBetweenWidgetsDoNotChangeTheParentRect) {
    UiScene ui;
    SceneObject& panel = ui.Widget(*ui.root, "Panel", {100, 100}, {500, 500});
    SceneObject& group = ui.world->CreateObject("Group", &panel);  // no LayoutRect
    SceneObject& child = ui.world->CreateObject("Child", &group);
    auto& r = child.Add<LayoutRect>();
    // Stretch takes insets, positive on both sides: 100 + 10 gives 110 and 500 - 10 gives 490.
    // SetOffsets needs a negative second pair for the same effect.
    r.Stretch({10, 10}, {10, 10});
    ExpectRect(r.rect(), {110, 110}, {490, 490});
    // The search for a parent rectangle goes up past objects without a LayoutRect until it finds
    // one.
    EXPECT_EQ(r.parentRect(), panel.Get<LayoutRect>());
}

TEST(LayoutRect, TransformDisplacementAndScaleMoveTheWidgetAndItsChildren) {
    UiScene ui;
    SceneObject& panel =
        ui.Widget(*ui.root, "Panel", {100, 100}, {500, 300});  // pivot at the centre (300, 200)
    auto& child = ui.world->CreateObject("Fill", &panel).Add<LayoutRect>();
    child.Stretch();

    // The displacement is added to the laid-out place: 100 - 1000 gives -900. The child follows
    // because it is laid out inside the moved rectangle.
    panel.transform.localPosition = {0.0f, -1000.0f, 0.0f};  // an animation sliding it off screen
    ExpectRect(panel.Get<LayoutRect>()->rect(), {100, -900}, {500, -700});
    ExpectRect(child.rect(), {100, -900}, {500, -700});

    // Cleared first, so the scale below is measured without the slide.
    panel.transform.localPosition = glm::vec3(0.0f);
    panel.transform.localScale = glm::vec3(0.5f);  // a pop around the pivot
    // Halving around the pivot (300, 200) turns the width of 400 into 200 and the height of 200
    // into 100, so the edges move to 200..400 and 150..250.
    ExpectRect(panel.Get<LayoutRect>()->rect(), {200, 150}, {400, 250});
    ExpectRect(child.rect(), {200, 150}, {400, 250});
    // The child's own scale was not touched. What it reports includes its parent's.
    EXPECT_NEAR(child.scale().x, 0.5f, 1e-6f);
}

TEST(LayoutRect, WorldPositionIsThePivotOnScreenAndCanBeSet) {
    UiScene ui(540, 960);
    SceneObject& panel = ui.Widget(*ui.root, "Panel", {100, 100}, {300, 500});
    auto& r = *panel.Get<LayoutRect>();
    const glm::vec3 p = r.WorldPosition();
    EXPECT_NEAR(p.x, 100.0f, 1e-3f);  // canvas (200, 300) at half scale
    EXPECT_NEAR(p.y, 150.0f, 1e-3f);
    EXPECT_EQ(UiWorldPosition(panel), p);

    // The argument is in screen pixels, like the value WorldPosition returns. At half scale, (400,
    // 700) puts the pivot at canvas point (800, 1400).
    r.SetWorldPosition({400.0f, 700.0f, 0.0f});
    EXPECT_NEAR(r.WorldPosition().x, 400.0f, 1e-3f);
    EXPECT_NEAR(r.WorldPosition().y, 700.0f, 1e-3f);
    // Setting the position moves the widget without resizing it. rect is in canvas units, so the
    // width is still 300 - 100.
    EXPECT_NEAR(r.rect().width(), 200.0f, 1e-3f);
}

TEST(Canvas, ScalesTheReferenceSizeToFitTheScreen) {
    // The scale is the smaller of width / 1080 and height / 1920, and the canvas size is the
    // screen divided by it. For 1920 x 1080 these are 1.78 and 0.5625, so the canvas is 1920 /
    // 0.5625 = 3413.333 wide and 1920 high.
    struct Case {
        int w, h;
        float scale;
        glm::vec2 canvasSize;
    } cases[] = {
        {1080, 1920, 1.0f, {1080, 1920}},
        {540, 960, 0.5f, {1080, 1920}},
        {1080, 2400, 1.0f, {1080, 2400}},          // a taller phone: the canvas grows taller
        {1920, 1080, 0.5625f, {3413.333f, 1920}},  // landscape desktop: the reference height fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        UiScene ui(c.w, c.h);
        EXPECT_NEAR(ui.canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(ui.canvas->size().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(ui.canvas->size().y, c.canvasSize.y, 1e-2f);

        // A top bar anchored to the top edge stays at the top of every screen.
        auto& bar = ui.world->CreateObject("Bar", ui.root).Add<LayoutRect>();
        // Both anchors sit on the top edge, so the height comes from the offset of -200 alone. On
        // the 540 x 960 screen that is 100 pixels, from 860 to 960.
        bar.SetAnchors({0, 1}, {1, 1});
        bar.SetOffsets({0, -200}, {0, 0});
        ExpectRect(bar.screenRect(), {0, static_cast<float>(c.h) - 200 * c.scale},
                   {static_cast<float>(c.w), static_cast<float>(c.h)});
    }
}

TEST(ButtonView, RemovingCodeActionsKeepsContentBoundOnesAndContentRunsFirst) {
    UiScene ui;
    std::vector<std::string> calls;
    auto& b = ui.Button(*ui.root, "Confirm", {0, 0}, {100, 100}, nullptr);
    b.AddContentListener([&] { calls.push_back("sound"); });
    b.AddListener([&] { calls.push_back("buy"); });
    b.AddContentListener([&] { calls.push_back("close"); });
    b.Click();
    // "close" was added after "buy" and still runs before it: content listeners go first as a
    // group, and each group keeps its own order.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "close", "buy"}));

    calls.clear();
    // Drops "buy" and leaves both content listeners, so code can rebind a button without losing
    // what the content attached to it.
    b.RemoveAllListeners();
    b.AddListener([&] { calls.push_back("select"); });
    b.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "close", "select"}));
    EXPECT_EQ(b.listenerCount(), 1u);
    EXPECT_EQ(b.contentListenerCount(), 2u);
}

TEST(ButtonView, AnActionThatRearmsItsButtonTakesEffectAtTheNextClick) {
    UiScene ui;
    std::vector<std::string> calls;
    auto& b = ui.Button(*ui.root, "Confirm", {0, 0}, {100, 100}, nullptr);
    // The action removes itself while it is running. The click must work through the list as it
    // was when the click began, so "also first" still runs and "second" waits.
    b.AddListener([&] {
        calls.push_back("first");
        b.RemoveAllListeners();
        b.AddListener([&] { calls.push_back("second"); });
    });
    b.AddListener([&] { calls.push_back("also first"); });
    b.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "also first"}));
    // calls was not cleared, so the two old entries stay and the second click adds a single one.
    b.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "also first", "second"}));
}

TEST(ButtonView, AnActionAddedDuringAClickRunsAfterTheKeptOnesFromTheNextClick) {
    UiScene ui;
    std::vector<std::string> calls;
    auto& b = ui.Button(*ui.root, "Confirm", {0, 0}, {100, 100}, nullptr);
    // Without this flag each click would add one more listener, and the count of two at the end
    // would not hold.
    bool armed = false;
    b.AddContentListener([&] { calls.push_back("sound"); });
    b.AddListener([&] {
        calls.push_back("first");
        if (!armed) b.AddListener([&] { calls.push_back("added"); });
        armed = true;
    });
    b.Click();
    // The listener added during this click is already on the button but must not run until the
    // next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "first"}));
    calls.clear();
    b.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "first", "added"}));
    EXPECT_EQ(b.listenerCount(), 2u);
    EXPECT_EQ(b.contentListenerCount(), 1u);
}

TEST(UiSystem, ATapClicksTheButtonOnReleaseOverIt) {
    UiScene ui;
    std::vector<std::string> clicks;
    auto& b = ui.Button(*ui.root, "Start", {100, 100}, {300, 200}, &clicks);
    // The press marks the button as pressed; the click itself waits for the release.
    ui.Press({150, 150});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(b.pressed());
    ui.Release();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start"}));
    EXPECT_FALSE(b.pressed());

    // Released elsewhere, or pressed elsewhere and released over it: no click.
    ui.Press({150, 150});
    ui.Move({600, 600});
    ui.Release();
    ui.Press({600, 600});
    ui.Move({150, 150});
    ui.Release();
    // The single entry is from the first tap. Neither of the two half-finished gestures added one,
    // so press and release must both be on the button.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST(UiSystem, TheTopmostWidgetUnderThePointerTakesTheTap) {
    struct Case {
        const char* what;
        std::function<void(UiScene&, SceneObject& cover)> setup;  // the cover is drawn over "Under"
        bool underClicked;
    } cases[] = {
        {"an interactable button over it", [](UiScene&, SceneObject&) {}, false},
        {"a button that is not interactable",
         [](UiScene&, SceneObject& c) { c.Get<ButtonView>()->interactable = false; }, false},
        {"an inactive button", [](UiScene&, SceneObject& c) { c.SetActive(false); }, true},
        {"a button in a group that lets raycasts through",
         [](UiScene&, SceneObject& c) { c.Add<CanvasGroup>().blocksRaycasts = false; }, true},
        {"a plain image panel", [](UiScene&, SceneObject& c) { c.Get<ButtonView>()->enabled = false; },
         false},
        {"an image that is not a raycast target",
         [](UiScene&, SceneObject& c) {
             // Switching off the button is not enough to let the tap through, as the plain panel
             // case shows: the image behind it still catches the pointer.
             c.Get<ButtonView>()->enabled = false;
             c.Get<ImageView>()->raycastTarget = false;
         },
         true},
        {"a caption label",
         [](UiScene&, SceneObject& c) {
             c.Get<ButtonView>()->enabled = false;
             c.Get<ImageView>()->enabled = false;
             // A label with no click handler on its object does not stop the pointer, so text laid
             // over a button leaves it usable.
             c.Add<TextLabel>("Title");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene ui;
        std::vector<std::string> clicks;
        ui.Button(*ui.root, "Under", {100, 100}, {400, 400}, &clicks);
        // The two buttons share the area from 200 to 400 on both axes, and the tap at (300, 300)
        // falls inside it. The cover is created later under the same root, so it is drawn on top.
        ButtonView& cover = ui.Button(*ui.root, "Cover", {200, 200}, {500, 500}, &clicks);
        c.setup(ui, cover.object());
        ui.Tap({300, 300});
        const bool coverClicked = !clicks.empty() && clicks.back() == "Cover";
        EXPECT_EQ(!clicks.empty() && clicks.front() == "Under", c.underClicked);
        // In every other case the cover must stay silent, even where it still blocks the button
        // below, as the one that is not interactable does.
        EXPECT_EQ(coverClicked, std::string(c.what) == "an interactable button over it");
        // A tap goes to one widget at most and is not passed on to the next one below.
        EXPECT_LE(clicks.size(), 1u);
    }
}

TEST(UiSystem, ChildrenAndHigherSortOrderCanvasesDrawAndCatchOnTop) {
    UiScene ui;
    std::vector<std::string> clicks;
    ButtonView& parent = ui.Button(*ui.root, "Row", {0, 0}, {1080, 200}, &clicks);
    ui.Button(parent.object(), "Buy", {900, 50}, {1050, 150}, &clicks);  // child: over its row
    // Both widgets lie under this point, and the click goes to the child without also reaching its
    // row.
    ui.Tap({950, 100});
    ui.Tap({100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy", "Row"}));

    // A second canvas created later but sorted below the first one.
    SceneObject& lowRoot = ui.world->CreateObject("Low Canvas");
    // The sort order outweighs the creation order: this canvas is newer but goes underneath.
    lowRoot.Add<Canvas>().sortOrder = -1;
    ui.Button(lowRoot, "Hidden", {0, 0}, {1080, 1920}, &clicks);
    clicks.clear();
    ui.Tap({950, 100});
    // Nothing on the upper canvas covers this point, so the tap reaches the full-screen button
    // below. The tap before it was over Buy, which wins although Hidden lies there too.
    ui.Tap({500, 1000});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy", "Hidden"}));

    const auto& list = ui.world->GetOrAddSystem<UiSystem>().BuildDrawList(*ui.world);
    ASSERT_GE(list.size(), 5u);
    // The list starts with what is drawn first, so the lower canvas leads and the topmost child
    // ends it.
    EXPECT_EQ(list.front().object, &lowRoot);
    EXPECT_EQ(list.back().object->name, "Buy");
}

TEST(UiSystem, NonInteractableGroupsFadeAndLockTheirButtons) {
    UiScene ui;
    std::vector<std::string> clicks;
    SceneObject& panel = ui.Widget(*ui.root, "Dead Screen", {0, 0}, {1080, 1920});
    auto& group = panel.Add<CanvasGroup>();
    group.alpha = 0.5f;
    group.interactable = false;
    ButtonView& restart = ui.Button(panel, "Restart", {100, 100}, {400, 200}, &clicks);
    // A group on the button itself, inside the panel's group. Opacities multiply down the tree, so
    // 0.5 * 0.5 gives the 0.25 checked below.
    restart.object().Add<CanvasGroup>().alpha = 0.5f;
    ui.Tap({200, 150});
    EXPECT_TRUE(clicks.empty());
    const auto& list = ui.world->GetOrAddSystem<UiSystem>().BuildDrawList(*ui.world);
    EXPECT_NEAR(list.back().alpha, 0.25f, 1e-6f);

    // Unlocking the outer group is enough, as the button's own group never blocked it. The fading
    // does not affect input.
    group.interactable = true;
    ui.Tap({200, 150});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Restart"}));
}

TEST(UiSystem, AButtonGoneBeforeTheReleaseIsNotClicked) {
    UiScene ui;
    std::vector<std::string> clicks;
    ButtonView& b = ui.Button(*ui.root, "Pause", {100, 100}, {300, 300}, &clicks);
    ui.Press({200, 200});
    b.object().Destroy();
    // Destroy takes effect at the end of a frame, so the frame must run between press and release
    // for the button to be really gone.
    ui.world.Frames(1);  // destroyed at the end of this frame
    ui.Release();
    EXPECT_TRUE(clicks.empty());

    ButtonView& again = ui.Button(*ui.root, "Resume", {100, 100}, {300, 300}, &clicks);
    ui.Press({200, 200});
    // The same gesture with a button that still exists but is switched off between press and
    // release.
    again.object().SetActive(false);
    ui.Release();
    EXPECT_TRUE(clicks.empty());
}

TEST(UiSystem, PointerOverUiOnlyOverWidgetsThatCatchIt) {
    UiScene ui;
    ui.Button(*ui.root, "Pause", {0, 1720}, {200, 1920}, nullptr);
    auto& caption = ui.Widget(*ui.root, "Distance", {300, 1720}, {800, 1920}).Add<TextLabel>("0 m");
    (void)caption;
    ui.Press({100, 1800});
    EXPECT_TRUE(PointerOverUi(*ui.world));
    ui.Release();
    ui.Press({500, 1800});
    // The caption has no click handler, so a press on it counts as a press on the game and not on
    // the interface.
    EXPECT_FALSE(PointerOverUi(*ui.world));
    // The answer follows the pointer while it is held down; here it is over no widget at all.
    ui.Move({500, 500});
    EXPECT_FALSE(PointerOverUi(*ui.world));
    ui.Release();
}

// A label that opens the link under the pointer when clicked, the way a menu uses one.
struct LinkOpener : Behaviour, PointerClickHandler {
    TextLabel* label = nullptr;
    std::vector<std::string> opened;
    void OnPointerClick(const PointerEvent&) override {
        // The position comes from the world's input in screen pixels. An index of -1 means that
        // the click hit the label but no link.
        const int index = label->FindIntersectingLink(world().input.pointerPosition());
        if (index != -1) opened.push_back(label->LinkId(index));
    }
};

TEST(UiSystem, ClickHandlersOnLabelsReceiveClicks) {
    // At half scale canvas and screen coordinates differ, so a mix-up between them would miss the
    // link.
    UiScene ui(540, 960);
    SceneObject& o = ui.Widget(*ui.root, "Policy", {100, 500}, {900, 900});
    auto& label = o.Add<TextLabel>("See <link=\"https://example.com/p\">the policy</link> here.");
    auto& opener = o.Add<LinkOpener>();
    opener.label = &label;
    // at throws if the markup produced no link box, so the test fails here instead of reading past
    // the end.
    const TextLinkBox box = label.Layout().linkBoxes.at(0);
    ui.Tap(label.LocalToScreen(box.box.center()));
    // The first glyph lies before the link. The handler gets this click too but opens nothing,
    // which leaves the single entry.
    ui.Tap(label.LocalToScreen(label.Layout().glyphs.front().box.center()));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/p"}));
}

TEST(SliderView, ValueIsClampedAndTheFillFollowsIt) {
    UiScene ui;
    SceneObject& bar = ui.Widget(*ui.root, "Experience", {100, 100}, {600, 150});
    auto& fill = ui.world->CreateObject("Fill", &bar).Add<LayoutRect>();
    fill.Stretch();
    auto& slider = bar.Add<SliderView>();
    slider.fillRect = &fill;
    // Values outside 0 to 1 are clamped, and a NaN becomes 0 so that it cannot reach the layout.
    // The last case leaves the slider at 1, which the tap below relies on.
    struct Case {
        float set, value;
    } cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.value) << c.set;
        // The bar is 500 wide, so a value of 0.25 gives a fill of 125.
        EXPECT_NEAR(fill.rect().width(), 500.0f * c.value, 1e-3f);
        EXPECT_NEAR(slider.FillScreenRect().width(), 500.0f * c.value, 1e-3f);
    }

    // A display bar ignores the pointer; a settings slider follows it.
    ui.Tap({225, 125});
    EXPECT_EQ(slider.value(), 1.0f);
    slider.interactable = true;
    std::vector<float> heard;
    slider.AddListener([&](float v) { heard.push_back(v); });
    ui.Press({225, 125});
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    ui.Move({475, 130});
    // The pointer leaves the bar, which ends at 600, while held. The slider keeps following and
    // stops at 1.
    ui.Move({700, 130});
    ui.Release();
    EXPECT_EQ(slider.value(), 1.0f);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 1.0f);
}

TEST(ButtonView, StateTintReachesItsTargetGraphic) {
    UiScene ui;
    ButtonView& b = ui.Button(*ui.root, "Buy", {0, 0}, {200, 100}, nullptr);
    auto& icon = ui.Widget(b.object(), "Icon", {10, 10}, {50, 50}).Add<ImageView>();
    // Sends the state colours to the icon in place of the button's own image, which must stay
    // untinted below.
    b.targetGraphic = &icon;
    // Builds a fresh draw list on each call, so a state change shows at once. An object that is
    // not drawn gives -1, which matches no colour expected here.
    auto tintOf = [&](const SceneObject& o) {
        for (const auto& e : ui.world->GetOrAddSystem<UiSystem>().BuildDrawList(*ui.world))
            if (e.object == &o) return e.tint;
        return Color(-1.0f);
    };
    EXPECT_EQ(tintOf(icon.object()), b.normalColor);
    b.interactable = false;
    EXPECT_EQ(tintOf(icon.object()), b.disabledColor);
    EXPECT_EQ(tintOf(b.object()), Color(1.0f));
    b.interactable = true;
    // The press lands on the button outside the icon, and the icon takes the pressed colour all
    // the same.
    ui.Press({100, 50});
    EXPECT_EQ(tintOf(icon.object()), b.pressedColor);
    ui.Release();
}

// A scroll view 400 high over content 1000 high, holding a button near the content's top.
struct ScrollScene : UiScene {
    ScrollView* scroll = nullptr;
    LayoutRect* content = nullptr;
    std::vector<std::string> clicks;

    ScrollScene() {
        world->BeginCreateBatch();
        SceneObject& view = Widget(*root, "Scroll", {100, 500}, {900, 900});
        view.Add<ImageView>();
        scroll = &view.Add<ScrollView>();
        SceneObject& contentObj = world->CreateObject("Content", &view);
        content = &contentObj.Add<LayoutRect>();
        // The content hangs from the viewport's top edge: both vertical anchors are at the top and
        // the offset of -1000 alone gives the height. With the pivot at the top as well, the
        // scrolled-to-top place is y = 900.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1.0f};
        content->SetOffsets({0, -1000}, {0, 0});
        scroll->content = content;
        Button(contentObj, "Row", {0, 0}, {800, 100}, &clicks);
        auto& row = *contentObj.Child(0)->Get<LayoutRect>();
        // Replaces the corners given to Button, so the row fills the content's width and takes its
        // top 100 units.
        row.SetAnchors({0, 1}, {1, 1});
        row.SetOffsets({0, -100}, {0, 0});
        world->EndCreateBatch();
        // Runs one frame after the batch has ended, so a test starts with a scene that has been
        // through an update.
        world.Frames(1);
    }
};

TEST(ScrollView, NormalisedPositionPlacesTheContentInTheViewport) {
    ScrollScene s;
    // Position 1 is the top and 0 the bottom. The content's top edge is at 900 + (1 - v) * 600, so
    // 0.5 gives 1200. 3 and -1 are clamped and give the same places as 1 and 0.
    struct Case {
        float v;
        float contentTop;
    } cases[] = {{1.0f, 900.0f}, {0.0f, 1500.0f}, {0.5f, 1200.0f}, {3.0f, 900.0f}, {-1.0f, 1500.0f}};
    for (const auto& c : cases) {
        s.scroll->SetNormalizedPosition({0.0f, c.v});
        EXPECT_NEAR(s.content->rect().max.y, c.contentTop, 1e-3f) << c.v;
        EXPECT_GE(s.scroll->normalizedPosition().y, 0.0f);
        EXPECT_LE(s.scroll->normalizedPosition().y, 1.0f);
    }
    // The overflow is the distance the content can travel: 1000 of content less 400 of viewport.
    EXPECT_NEAR(s.scroll->Overflow().y, 600.0f, 1e-3f);
}

TEST(ScrollView, DraggingScrollsWithoutClickingAndClippedRowsIgnoreTaps) {
    ScrollScene s;
    s.scroll->SetNormalizedPosition({0, 1});
    s.Tap({500, 850});  // the row at the top of the content, inside the viewport
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"Row"}));

    // A drag that starts on the row scrolls the content up by the finger's travel.
    s.Press({500, 850});
    s.Move({500, 900});
    // The finger is now above the viewport's top edge at 900, and the drag goes on. The whole
    // travel is 1150 - 850 = 300.
    s.Move({500, 1150});
    EXPECT_TRUE(s.scroll->dragging());
    s.Release();
    EXPECT_FALSE(s.scroll->dragging());
    // Still the one click from the tap: a press that turned into a drag does not click the row on
    // release.
    EXPECT_EQ(s.clicks.size(), 1u);
    // Half of the 600 units of overflow has been scrolled, so the position is 0.5 and the
    // content's top edge has risen from 900 to 1200.
    EXPECT_NEAR(s.scroll->normalizedPosition().y, 1.0f - 300.0f / 600.0f, 1e-3f);
    EXPECT_NEAR(s.content->rect().max.y, 1200.0f, 1e-3f);

    // The row now sits above the viewport: where it is drawn, it is clipped away.
    const UiRect row = s.content->object().Child(0)->Get<LayoutRect>()->screenRect();
    EXPECT_GT(row.min.y, 900.0f);
    // The row spans 1100 to 1200 here, so the tap goes to 1150, where its rectangle is but nothing
    // of it shows.
    s.Tap(row.center());
    EXPECT_EQ(s.clicks.size(), 1u);
    const auto& list = s.world->GetOrAddSystem<UiSystem>().BuildDrawList(*s.world);
    // The row is drawn last, so it ends the list, and its clip rectangle is the scroll view's own.
    EXPECT_TRUE(list.back().clipped);
    ExpectRect(list.back().clip, {100, 500}, {900, 900});
}

}  // namespace
}  // namespace lr::platform
