#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Wiring.h"
#include "run/GameManager.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

using platform::LogLevel;

// Every scene as content builds it: each behaviour that checks its links finds them set (in a
// development build a missing one would stop the test at that scene's first frame).
TEST(Wiring, EverySceneContentBuildsHasEveryCheckedLinkSet) {
    test::GameFixture::Setup menuFirst;
    menuFirst.startGame = false;
    test::GameFixture f(menuFirst);
    f.Frames(3);
    f.StartGame();
    f.Frames(3);
    f->scenes.LoadScene(2);
    f->FlushSceneLoad();
    f.Frames(3);
    f->scenes.LoadScene(0);
    f->FlushSceneLoad();
    f.Frames(3);
    EXPECT_EQ(f->log.Count(LogLevel::Error, "Wiring"), 0);
}

// A wiring line left out of content: the game stops at the scene's first frame and says which
// object lacks which field.
TEST(WiringDeathTest, AMissingLinkStopsNamingTheObjectAndTheField) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test::GameFixture f;
            f.game().uiManager = nullptr;
            f.Frames(1);
        },
        "Wiring: \"Game Manager\" \\(lr::run::GameManager\\): uiManager is not set");
}

struct Follower : platform::Behaviour {
    platform::SceneObject* target = nullptr;
};

// A release build logs the same message and goes on without the feature.
TEST(Wiring, AReleaseBuildLogsTheMissingLinkAndGoesOn) {
    test::TestWorld w;
    auto& follower = w->CreateObject("Rocket").Add<Follower>();
    EXPECT_FALSE(platform::CheckLink(follower, follower.target, "target", platform::MissingLink::Log));
    EXPECT_EQ(w->log.Count(LogLevel::Error,
                           "Wiring: \"Rocket\" (lr::(anonymous namespace)::Follower): target is not set"),
              1);
    follower.target = &follower.object();
    EXPECT_TRUE(platform::CheckLink(follower, follower.target, "target", platform::MissingLink::Log));
    EXPECT_EQ(w->log.Count(LogLevel::Error, "Wiring"), 1);
}

}  // namespace
}  // namespace lr
