// The --screenshot requests: when each is due and what is reported for the ones that never
// came. Skipped on a machine without an OpenGL ES 3 driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Options.h"
#include "app/Screenshots.h"
#include "platform/render/Camera.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

TEST(Screenshots, WritesEachRequestOnceWhenItsTimeComesAndReportsTheMissed) {
    const lr::test::TempDir temp;
    const auto& dir = temp.path;
    lr::app::Options options;
    options.width = 48;
    options.height = 64;
    options.quiet = true;
    options.screenshots = {{1.0, (dir / "late.png").string(), ""},
                           {0.5, (dir / "early.png").string(), ""},
                           {99, (dir / "never.png").string(), ""}};
    TestWorld w;
    w->CreateObject("Main Camera").Add<Camera>();
    lr::app::Screenshots shots(options);
    for (int i = 0; i < 45; ++i) {
        w.Frames(1);
        shots.AfterTick(*w);
    }
    if (shots.failed() > 0 && w->log.Count(LogLevel::Error, "offscreen") > 0)
        GTEST_SKIP() << "no offscreen GLES3";
    EXPECT_TRUE(std::filesystem::exists(dir / "early.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "late.png")) << "0.75 s in: the 1 s picture is not due";
    for (int i = 0; i < 30; ++i) {
        w.Frames(1);
        shots.AfterTick(*w);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "late.png"));
    EXPECT_GT(std::filesystem::file_size(dir / "late.png"), 100u);
    EXPECT_EQ(shots.written(), 2);
    EXPECT_TRUE(shots.pending());
    shots.Finish(*w);
    EXPECT_EQ(shots.failed(), 1);
    EXPECT_EQ(w->log.Count(LogLevel::Error, "never.png"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

TEST(Screenshots, EventRequestsWaitForTheirMomentThenCountFromIt) {
    const lr::test::TempDir temp;
    const auto& dir = temp.path;
    lr::app::Options options;
    options.width = 48;
    options.height = 64;
    options.quiet = true;
    options.screenshots = {{0.25, (dir / "crash.png").string(), "crash"},
                           {0.0, (dir / "attack.png").string(), "attack"}};
    TestWorld w;
    w->CreateObject("Main Camera").Add<Camera>();
    lr::app::Screenshots shots(options);
    for (int i = 0; i < 60; ++i) {
        w.Frames(1);
        shots.AfterTick(*w);
    }
    EXPECT_EQ(shots.written(), 0) << "no moment has come: nothing is due, whatever the game time";
    shots.Event("crash", w->time.time);
    shots.Event("crash", w->time.time + 100);  // a later crash moves nothing
    for (int i = 0; i < 10; ++i) {
        w.Frames(1);
        shots.AfterTick(*w);
    }
    if (shots.failed() > 0 && w->log.Count(LogLevel::Error, "offscreen") > 0)
        GTEST_SKIP() << "no offscreen GLES3";
    EXPECT_FALSE(std::filesystem::exists(dir / "crash.png")) << "a sixth of a second after the crash";
    for (int i = 0; i < 10; ++i) {
        w.Frames(1);
        shots.AfterTick(*w);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "crash.png"));
    shots.Finish(*w);
    EXPECT_EQ(shots.failed(), 1);
    EXPECT_EQ(w->log.Count(LogLevel::Error, "attack.png"), 1);
}
