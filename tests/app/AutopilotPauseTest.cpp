/*
 * Pauses a driving game twice and waits for the bot to bring the time scale back to 1 by itself.
 * The clock, the car's position and the swipe count are taken just after each pause and compared
 * on resuming; the stored settings are compared once at the end. The bot must be attached and
 * driving before the first pause, and each round ends with the car moving again, ready for the
 * next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Autopilot.h"
#include "platform/core/World.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::test::GameFixture;

// A window that loses its focus pauses the run; the autopilot never pauses, so it presses
// RESUME after a moment, as a player coming back would, and touches nothing else meanwhile.
TEST(AutopilotPause, ResumesAPauseItDidNotAskFor) {
    GameFixture f;
    app::Autopilot bot(f.world(), 1);
    bot.Attach();
    f.Seconds(4);
    ASSERT_FALSE(f.player().isDead);
    auto settings = [&] {
        std::vector<int> values;
        // A key not stored yet reads as -1, so a switch written for the first time shows up as a
        // change too.
        for (const char* key : {"music", "sounds", "vibrate", "swipe"})
            values.push_back(f->store->GetInt(key, -1));
        return values;
    };
    const std::vector<int> settingsBefore = settings();
    for (int away = 0; away < 2; ++away) {
        SCOPED_TRACE(testing::Message() << "pause " << away + 1);
        f->SendApplicationPause(true);
        f.Frames(1);
        ASSERT_EQ(f->time.timeScale, 0.0f) << "losing the focus pauses the run";
        // Measured in real time, as the time scale is 0 during the wait.
        const double pausedAt = f->time.realtimeSinceStartup;
        const float distance = f.player().transform().position().z;
        const int swipes = bot.swipes();
        ASSERT_TRUE(f.RunUntil([&] { return f->time.timeScale == 1.0f; }, 10.0)) << "still paused";
        const double waited = f->time.realtimeSinceStartup - pausedAt;
        EXPECT_GE(waited, 1.0) << "a player takes a moment to come back";
        EXPECT_LE(waited, 3.0);
        EXPECT_EQ(bot.swipes(), swipes) << "no swipes across the pause screen";
        EXPECT_EQ(f.player().transform().position().z, distance);
        f->SendApplicationPause(false);
        f.Seconds(3);
        EXPECT_GT(f.player().transform().position().z, distance + 10) << "driving again";
    }
    EXPECT_EQ(settings(), settingsBefore) << "no switch of the pause screen was touched";
}
