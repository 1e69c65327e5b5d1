#include <gtest/gtest.h>

#include <vector>

#include "platform/core/SceneObject.h"
#include "run/InputManager.h"
#include "support/TestWorld.h"

using namespace lr;
using lr::run::MovementDirection;
using lr::test::TestWorld;

namespace {

// The fixture has the same name as the class under test, which is why that class is written as
// run::InputManager here.
struct InputManager : ::testing::Test {
    TestWorld w;
    run::InputManager* input = nullptr;
    void SetUp() override {
        // This size puts the middle at x 540 and the start of the top eighth at y 1680, the edges
        // used by the tap cases.
        w->input.screenWidth = 1080;
        w->input.screenHeight = 1920;
        input = &w->CreateObject("Input").Add<run::InputManager>();
        w.Frames(1);
    }
    void Touch(glm::vec2 p) {
        w->input.PressTouch(0, p);
        w.Frames(1);
    }
};

}  // namespace

TEST_F(InputManager, SwipeIsTheModeWithoutAStoredSetting) {
    Touch({500, 500});
    w->input.MoveTouch(0, {499, 500});
    w.Frames(1);
    EXPECT_EQ(input->TakeMovement(), MovementDirection::Left);
}

TEST_F(InputManager, SwipeReadsTheFirstMovingTouchOnly) {
    struct Case {
        glm::vec2 move;
        MovementDirection expected;
    };
    const Case cases[] = {
        {{-1, 0}, MovementDirection::Left},
        {{25, 3}, MovementDirection::Right},
        {{0, 40}, MovementDirection::None},  // moving, but not sideways
        {{0, 0}, MovementDirection::None},   // stationary
    };
    for (const Case& c : cases) {
        Touch({500, 500});
        w->input.MoveTouch(0, glm::vec2{500, 500} + c.move);
        w.Frames(1);
        EXPECT_EQ(input->Swipe(), c.expected) << c.move.x << "," << c.move.y;
        // The finger is lifted and two frames pass, so the next case begins with a new touch and
        // not with leftover movement.
        w->input.ReleaseTouch(0);
        w.Frames(2);
    }
    // A freshly pressed finger has not moved yet.
    Touch({100, 100});
    EXPECT_EQ(input->Swipe(), MovementDirection::None);
    // A second finger moving does not count while the first stands still.
    w->input.PressTouch(1, {800, 800});
    w.Frames(1);
    w->input.MoveTouch(1, {700, 800});
    w.Frames(1);
    EXPECT_EQ(input->Swipe(), MovementDirection::None);
}

TEST_F(InputManager, TapSplitsTheScreenBelowTheTopEighth) {
    w->store->SetInt("swipe", 0);
    input->ReadControlSetting();
    struct Case {
        glm::vec2 at;
        MovementDirection expected;
    };
    const Case cases[] = {
        {{541, 0}, MovementDirection::Right},  // W/2 + 1
        {{539, 0}, MovementDirection::Left},
        {{540, 500}, MovementDirection::None},       // exactly the middle column
        {{539, 1919}, MovementDirection::None},      // top eighth
        {{900, 1679.5f}, MovementDirection::Right},  // just below H - H/8
        {{900, 1680}, MovementDirection::None},
    };
    for (const Case& c : cases) {
        Touch(c.at);
        EXPECT_EQ(input->TakeMovement(), c.expected) << c.at.x << "," << c.at.y;
        w->input.ReleaseTouch(0);
        w.Frames(2);
    }
    EXPECT_EQ(input->TakeMovement(), MovementDirection::None);
}

TEST_F(InputManager, TapKeepsReturningWhileTheFingerIsHeld) {
    w->store->SetInt("swipe", 2);
    input->ReadControlSetting();
    Touch({100, 100});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(input->TakeMovement(), MovementDirection::Left);
        w.Frames(1);
    }
}

TEST_F(InputManager, KeyboardOnlyInDevelopmentBuilds) {
    w->input.PressKey(platform::Key::Right);
    w->input.PressKey(platform::Key::A);
    w.Frames(1);
    w->app.isDebugBuild = false;
    EXPECT_EQ(input->TakeMovement(), MovementDirection::None);
    w->app.isDebugBuild = true;
    EXPECT_EQ(input->TakeMovement(), MovementDirection::Right);  // right is tested first
    w->input.ReleaseKey(platform::Key::Right);
    w.Frames(1);
    EXPECT_EQ(input->TakeMovement(), MovementDirection::Left);
    // A touch direction wins over the keys.
    w->store->SetInt("swipe", 0);
    input->ReadControlSetting();
    Touch({900, 100});
    EXPECT_EQ(input->TakeMovement(), MovementDirection::Right);
}

TEST_F(InputManager, TheSwipeDistanceAsksForMoreTravelAboveItsDefault) {
    struct Case {
        int percent;  // 0: never stored
        int screenWidth, screenHeight;
        float threshold;  // pixels of sideways travel
    };
    // 8 dp more per 100 %: 3 pixels a dp on a 1080-pixel phone, 1536 / 600 on a 3:4 tablet.
    const Case cases[] = {
        {0, 1080, 1920, 0},    {100, 1080, 1920, 0},      {200, 1080, 1920, 24},
        {400, 1080, 1920, 72}, {300, 1536, 2048, 40.96f}, {250, 1080, 1920, 0},  // not a choice: the default
    };
    for (const Case& c : cases) {
        w->store->DeleteKey("swipe distance");
        if (c.percent) w->store->SetInt("swipe distance", c.percent);
        w->input.screenWidth = c.screenWidth;
        w->input.screenHeight = c.screenHeight;
        input->ReadControlSetting();
        EXPECT_NEAR(input->SwipeThresholdPixels(), c.threshold, 1e-3f) << c.percent;
        // A finger that travels just short of it over three frames gives nothing; one pixel
        // more is the swipe, once.
        Touch({500, 500});
        const float step = c.threshold > 0 ? (c.threshold - 1) / 3 : 0;
        std::vector<MovementDirection> seen;
        for (int i = 1; i <= 4; ++i) {
            const float x = 500 + (i < 4 ? step * static_cast<float>(i) : c.threshold + 1);
            w->input.MoveTouch(0, {x, 500});
            w.Frames(1);
            // Two physics steps of one frame read the same movement once.
            seen.push_back(input->Swipe());
            if (c.threshold > 0) {
                EXPECT_EQ(input->Swipe(), MovementDirection::None) << c.percent;
            }
        }
        if (c.threshold > 0) {
            EXPECT_EQ(seen,
                      (std::vector<MovementDirection>{MovementDirection::None, MovementDirection::None,
                                                      MovementDirection::None, MovementDirection::Right}))
                << c.percent;
        } else {
            // Today's rule: every moving frame of a moving finger.
            EXPECT_EQ(seen[3], MovementDirection::Right) << c.percent;
        }
        w->input.ReleaseTouch(0);
        w.Frames(2);
    }
}
