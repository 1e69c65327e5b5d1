// The run scene's screens at every phone shape: nothing cut by the screen's edges, nothing
// covering what the player watches.
#include <gtest/gtest.h>

#include <string>

#include "menu/SmallAlert.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/CameraBehaviour.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/GameFixture.h"

namespace lr {
namespace {

struct Shape {
    int width, height;
};
// 9:16, 9:19.5, 9:21 and 3:4, and the default window.
constexpr Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {1080, 2520}, {1440, 1920}, {540, 960}};

// The base class has already built the game scene by the time the screen size is set, so two
// frames are stepped for the layout to follow it. The road is cleared last, leaving no traffic to
// end the run during a check.
struct ShapedRun : test::GameFixture {
    explicit ShapedRun(Shape s) {
        world().input.screenWidth = s.width;
        world().input.screenHeight = s.height;
        Frames(2);
        ClearRoad();
    }
    platform::SceneObject& Screens() { return game().uiManager->object(); }
    // The name must exist below the screens, since the result is dereferenced unchecked.
    platform::SceneObject& Hud(const char* name) { return *Screens().FindInDescendants(name); }
    // Worked out from the current input size on each call, with the origin at (0, 0), so it can be
    // compared directly with the rectangles from On.
    platform::UiRect CanvasRect() {
        return {
            {0, 0},
            {static_cast<float>(world().input.screenWidth), static_cast<float>(world().input.screenHeight)}};
    }
};

// The object must carry a LayoutRect.
platform::UiRect On(platform::SceneObject& object) {
    return object.Get<platform::LayoutRect>()->screenRect();
}

bool Inside(const platform::UiRect& inner, const platform::UiRect& outer) {
    return inner.min.x >= outer.min.x - 0.5f && inner.min.y >= outer.min.y - 0.5f &&
           inner.max.x <= outer.max.x + 0.5f && inner.max.y <= outer.max.y + 0.5f;
}

// Both conditions are needed: wrapped text shows up as a second line, while text that does not
// wrap keeps one line but may run wider than its label.
bool OneLine(const platform::TextLabel& label) {
    const platform::TextLayout& layout = label.Layout();
    return layout.lines.size() == 1 &&
           layout.bounds.max.x - layout.bounds.min.x <= label.LocalSize().x + 0.5f;
}

// The car itself stays where it is. A box 1.8 wide, 1.2 high and 4 long stands in for it at the
// player's z, and its eight corners are projected for each outer lane, so the outermost points
// tested lie at x = -3.9 and 3.9.
TEST(RunLayout, ACarInAnOuterLaneStaysInThePicture) {
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        ShapedRun f(s);
        f.Seconds(0.5);
        platform::Camera& camera = *f.camera().cameraComponent;
        const float z = f.player().transform().position().z;
        for (float lane : {-3.0f, 3.0f})
            for (float dx : {-0.9f, 0.9f})
                for (float y : {0.0f, 1.2f})
                    for (float dz : {-2.0f, 2.0f}) {
                        const glm::vec3 at =
                            camera.WorldToScreenPoint({lane + dx, y, z + dz}, s.width, s.height);
                        // Depth must be positive for the point to be in front of the camera;
                        // without that, the x and y checks would mean little.
                        EXPECT_GT(at.z, 0.0f);
                        EXPECT_GE(at.x, 0.0f) << "lane " << lane;
                        EXPECT_LE(at.x, static_cast<float>(s.width)) << "lane " << lane;
                        EXPECT_GE(at.y, 0.0f);
                    }
    }
}

// Checks the boxes against the screen and the distance label, then the banner against all of them.
// The boxes are not compared with each other.
TEST(RunLayout, TheHeadsUpDisplayAndTheMissionBannerKeepClearOfEachOther) {
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        ShapedRun f(s);
        f.Frames(1);
        // The widest distance a run reaches in practice; the label is only laid out here.
        f.game().distanceText->SetText("12,345m");
        const platform::UiRect screen = f.CanvasRect();
        // The boxes are gathered once because they are checked twice, first against the distance
        // and later against the banner.
        platform::SceneObject* boxes[] = {&f.Hud("Run Coins Box"), &f.Hud("Balance Box"),
                                          &f.Hud("Pause Button")};
        platform::TextLabel& distance = *f.game().distanceText;
        EXPECT_TRUE(OneLine(distance)) << "12,345m on one line";
        for (platform::SceneObject* box : boxes) {
            EXPECT_TRUE(Inside(On(*box), screen)) << box->name;
            EXPECT_TRUE(On(*box).Intersect(On(distance.object())).empty()) << box->name;
        }

        // The banner where it rests while shown.
        platform::SceneObject& banner =
            *profile::GlobalController::instance->object().FindInDescendants("Mission Banner")->Find("Row");
        // The banner is put in place by hand and measured at once. No frame is stepped in between,
        // so no animation can move it before its rectangle is read.
        banner.transform.localPosition = {0, 0, 0};
        const platform::UiRect shown = On(banner);
        EXPECT_TRUE(Inside(shown, screen));
        for (platform::SceneObject* box : boxes) EXPECT_TRUE(shown.Intersect(On(*box)).empty()) << box->name;
        EXPECT_TRUE(shown.Intersect(On(distance.object())).empty());
    }
}

// The backdrop and the controls belong to the pause screen, but the mission title and list are
// found elsewhere under the run screens, so their places have to be checked against each other.
TEST(RunLayout, ThePauseScreenDimsTheRoadAndKeepsItsListClearOfTheDistance) {
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        ShapedRun f(s);
        f.Seconds(2.5);
        f.game().Pause();
        // Seconds counts on the realtime clock, so this wait ends even if the pause holds game
        // time still.
        f.Seconds(1);
        platform::SceneObject& pause = *f.Screens().Find("Pause Screen");
        ASSERT_TRUE(pause.activeInHierarchy());
        platform::SceneObject* backdrop = pause.Find("Backdrop");
        ASSERT_NE(backdrop, nullptr);
        // The arguments are swapped compared with the other checks: the screen is the inner
        // rectangle, so the backdrop has to reach every edge.
        EXPECT_TRUE(Inside(f.CanvasRect(), On(*backdrop))) << "covers the whole screen";
        // Alpha has to stay between 0.4 and 1: enough to darken the road, but never opaque.
        EXPECT_LT(backdrop->Get<platform::ImageView>()->color.a, 1.0f) << "dims, does not hide";
        EXPECT_GT(backdrop->Get<platform::ImageView>()->color.a, 0.4f);

        platform::SceneObject& distance = f.game().distanceText->object();
        platform::SceneObject& title = *f.Screens().Find("Missions Panel")->Find("Title");
        platform::SceneObject& list = *f.game().uiManager->missionsContainer;
        platform::SceneObject& controls = *pause.Find("Controls");
        EXPECT_TRUE(On(title).Intersect(On(distance)).empty());
        EXPECT_TRUE(On(list).Intersect(On(controls)).empty());
        EXPECT_TRUE(Inside(On(controls), f.CanvasRect()));
        for (const auto& row : list.Children()) EXPECT_TRUE(Inside(On(*row), On(list))) << "a mission row";
    }
}

// Captions are measured a second after Show, using the text the alert really displays, so a longer
// caption that wraps or outgrows its label fails here at the shape concerned.
TEST(RunLayout, TheAlertsButtonCaptionsStayOnOneLine) {
    for (const Shape s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        ShapedRun f(s);
        menu::SmallAlert& alert = *f.game().uiManager->smallAlert;
        alert.Show();
        f.Seconds(1);
        for (const char* button : {"Confirm", "Cancel"}) {
            platform::TextLabel& caption =
                *alert.object().FindInDescendants(button)->GetInChildren<platform::TextLabel>();
            SCOPED_TRACE(caption.text());
            EXPECT_TRUE(OneLine(caption));
        }
    }
}

}  // namespace
}  // namespace lr
