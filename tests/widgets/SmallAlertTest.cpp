/*
 * Drives the alert built by the content code through showing, hiding and button changes, reading
 * back its animator state, active flags and button anchors. AlertWorld puts the alert under a
 * canvas and runs one frame before a test touches it. Show and Hide only request a slide, so tests
 * that need the resting state call Slide first, while button layout and the animator's Show flag
 * are checked straight after the call.
 */
#include <gtest/gtest.h>

#include "content/AlertContent.h"
#include "menu/SmallAlert.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

struct AlertWorld {
    test::TestWorld world;
    menu::SmallAlert* alert = nullptr;

    AlertWorld() {
        auto& canvas = world->CreateObject("Run Screens");
        canvas.Add<platform::Canvas>();
        alert = &content::AddSmallAlert(canvas);
        world.Frames(1);
    }
    platform::SceneObject& cancel() { return alert->cancelButtonRect->object(); }
    platform::SceneObject& confirm() { return alert->confirmButton->object(); }
    // The extra 0.1 seconds carries the clock past the end of the slide, so that state checks see
    // a finished transition.
    void Slide() { world.Seconds(content::kSmallAlertSlideSeconds + 0.1); }
};

TEST(SmallAlert, StaysVisibleThroughTheHideAnimationUntilItRestsOffScreen) {
    AlertWorld a;
    EXPECT_FALSE(a.alert->IsVisible()) << "authored inactive";

    a.alert->Show();
    // No frame has run since Show, so visibility has to follow the request as well as the animator
    // state, which is still the off-screen one.
    EXPECT_TRUE(a.alert->IsVisible()) << "asked to show while still in Move Away";
    a.Slide();
    EXPECT_TRUE(a.alert->animator->IsState("Shown"));
    EXPECT_TRUE(a.alert->IsVisible());

    a.alert->Hide();
    // Two frames are enough to enter the transition but not to finish it, which catches the alert
    // half way out.
    a.world.Frames(2);
    EXPECT_TRUE(a.alert->animator->IsInTransition());
    EXPECT_TRUE(a.alert->IsVisible()) << "sliding out";
    a.Slide();
    EXPECT_TRUE(a.alert->animator->IsState("Move Away"));
    EXPECT_TRUE(a.alert->object().activeSelf()) << "hiding keeps the object active";
    EXPECT_FALSE(a.alert->IsVisible());
    EXPECT_FALSE(a.alert->object().Find("Backdrop")->activeSelf()) << "nothing left to catch taps";

    a.alert->Show();
    EXPECT_TRUE(a.alert->IsVisible()) << "shown again from off screen";
    a.Slide();
    // Unlike Hide, this deactivates the object itself at once, with no slide to wait for.
    a.alert->ForceHide();
    EXPECT_FALSE(a.alert->object().activeSelf());
    EXPECT_FALSE(a.alert->IsVisible());
}

TEST(SmallAlert, SlidesWhileTheGameIsPaused) {
    AlertWorld a;
    // With scaled time stopped, the slides can only finish if the animator runs on unscaled time.
    a.world->time.timeScale = 0;
    a.alert->Show();
    a.Slide();
    EXPECT_TRUE(a.alert->animator->IsState("Shown"));
    a.alert->Hide();
    a.Slide();
    EXPECT_FALSE(a.alert->IsVisible());
}

TEST(SmallAlert, ButtonsShareTheirRowOrReachAcrossAlone) {
    AlertWorld a;
    auto& confirmRect = *a.alert->confirmButtonRect;
    auto& cancelRect = *a.alert->cancelButtonRect;
    // These four values differ from one another, so a write to the wrong edge or axis shows up in
    // the checks below.
    confirmRect.anchorMin = {0.1f, 0.2f};  // authored, never moved by the alert
    confirmRect.anchorMax.y = 0.8f;
    cancelRect.anchorMin.y = 0.3f;
    cancelRect.anchorMax.y = 0.9f;

    struct Step {
        const char* what;
        void (menu::SmallAlert::*operation)();
        bool confirmShown, cancelShown;
        float confirmMaxX, cancelMinX;
    };
    // The steps run in order on one alert, each starting from the layout the last one left. Hiding
    // cancel stretches confirm's right edge from 0.45 to 1.0, and hiding confirm pulls cancel's
    // left edge from 0.55 to 0. The hidden button keeps its own shared-row anchors, and bringing
    // it back restores the other one's.
    const Step steps[] = {
        {"Show", &menu::SmallAlert::Show, true, true, 0.45f, 0.55f},
        {"HideCancelButton", &menu::SmallAlert::HideCancelButton, true, false, 1.0f, 0.55f},
        {"Show restores both", &menu::SmallAlert::Show, true, true, 0.45f, 0.55f},
        {"HideConfirmButton", &menu::SmallAlert::HideConfirmButton, false, true, 0.45f, 0.0f},
        {"ShowConfirmButton", &menu::SmallAlert::ShowConfirmButton, true, true, 0.45f, 0.55f},
    };
    for (const Step& s : steps) {
        (a.alert->*s.operation)();
        EXPECT_EQ(a.confirm().activeSelf(), s.confirmShown) << s.what;
        EXPECT_EQ(a.cancel().activeSelf(), s.cancelShown) << s.what;
        EXPECT_FLOAT_EQ(confirmRect.anchorMax.x, s.confirmMaxX) << s.what;
        EXPECT_FLOAT_EQ(cancelRect.anchorMin.x, s.cancelMinX) << s.what;
        EXPECT_FLOAT_EQ(cancelRect.anchorMax.x, 1.0f) << s.what;
        EXPECT_EQ(confirmRect.anchorMin, glm::vec2(0.1f, 0.2f)) << s.what;
        EXPECT_FLOAT_EQ(confirmRect.anchorMax.y, 0.8f) << s.what;
        EXPECT_FLOAT_EQ(cancelRect.anchorMin.y, 0.3f) << s.what;
        EXPECT_FLOAT_EQ(cancelRect.anchorMax.y, 0.9f) << s.what;
    }
}

TEST(SmallAlert, ConfirmActionReplacesTheLastOneAndCancelHides) {
    AlertWorld a;
    a.alert->Show();
    a.alert->SetTitle("DOUBLE COINS");
    a.alert->SetDescription("Watch a video?");
    EXPECT_EQ(a.alert->title->text(), "DOUBLE COINS");
    EXPECT_EQ(a.alert->description->text(), "Watch a video?");

    int first = 0, second = 0;
    a.alert->ConfirmButtonAction([&] { ++first; });
    // Setting an action replaces the earlier one instead of adding to it, so a single click must
    // leave first at 0 and second at 1.
    a.alert->ConfirmButtonAction([&] {
        ++second;
        a.alert->Hide();
    });
    a.alert->confirmButton->Click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The flag drops inside the click itself, so no frame is needed before this check.
    EXPECT_FALSE(a.alert->animator->GetBool("Show"));

    a.alert->Show();
    a.Slide();
    // No cancel handler is registered in this test, so the hide has to come from the action set up
    // with the alert's content.
    a.cancel().Get<platform::ButtonView>()->Click();
    a.Slide();
    EXPECT_FALSE(a.alert->IsVisible()) << "the cancel button's authored action hides the alert";
}

}  // namespace
}  // namespace lr
