/*
 * Runs the autopilot through whole helicopter attacks for six pairs of seed and level and expects
 * the car to survive each one. The closing counts of rockets and swipes keep a run from passing
 * when nothing was fired or nobody steered.
 */
#include <gtest/gtest.h>

#include "HeliFixture.h"
#include "app/Autopilot.h"

using namespace lr;
using lr::test::HeliFixture;

// The bot only sees the screen and touches it: the markers, the rockets and the turned view.
TEST(Autopilot, DodgesEverySalvoOfTheHelicopter) {
    const struct {
        std::uint64_t seed;
        int level;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 40}, {5, 40}, {6, 65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", level " << c.level);
        HeliFixture f(c.seed);
        f.SetLevel(c.level, 0);
        // Marks the distance-triggered attack as done, so StartAttack is the sole source of
        // salvos.
        f.game().heliEventDone = true;
        app::Autopilot bot(f.world(), c.seed);
        bot.Attach();
        f.StartAttack();
        ASSERT_TRUE(f.RunUntil([&] { return f.heli().shoots > 0; }, 12.0));
        ASSERT_TRUE(f.RunUntil([&] { return f.game().gameSection == run::GameSection::CarDodgeCar; }, 40.0));
        EXPECT_FALSE(f.player().isDead);
        EXPECT_GE(f.ExplodedRockets(), 4) << "the attack was fired";
        EXPECT_GT(bot.swipes(), 0);
    }
}
