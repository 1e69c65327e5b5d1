/*
 * Plays helicopter attacks through the full game scene and checks the record that the run tracker
 * keeps of them: how far the attack got, whether the run crashed, in which section and from what
 * cause. The tracker is handed nothing but the world, through Observe, so both tests call it again
 * and again while the frames advance. One test ends its runs by calling Dead at chosen moments
 * with the car lifted out of reach; the other leaves the car on the road for the rockets to hit.
 */
#include <gtest/gtest.h>

#include "HeliFixture.h"
#include "app/Report.h"

using namespace lr;
using lr::test::HeliFixture;

TEST(RunReport, TellsHowFarTheHelicopterAttackGot) {
    enum class Crash { Never, InWarning, InAttack };
    const struct {
        bool attack;
        Crash crash;
        const char* expected;
        const char* section;  // at the crash
    } cases[] = {
        {false, Crash::Never, "not reached", ""},
        {true, Crash::InWarning, "warning", "PreMissiles"},
        {true, Crash::InAttack, "attack", "Missiles"},
        {true, Crash::Never, "survived", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        HeliFixture f;
        f.LiftCar();
        // Only the attack started here: the distance trigger stays out of it.
        f.game().heliEventDone = true;
        app::RunTracker tracker;
        // Steps one frame at a time and observes after each, so the tracker sees every section
        // change between the waits.
        auto play = [&](double seconds) {
            const double end = f->time.time + seconds;
            while (f->time.time < end) {
                f.Frames(1);
                tracker.Observe(f.world());
            }
        };
        play(0.5);
        if (c.attack) f.StartAttack();
        // The waits choose the section: 3 s after the start the attack is still in PreMissiles,
        // and 6 s later it is in Missiles. Changed section lengths need changed waits here.
        play(3.0);
        if (c.crash == Crash::InWarning) f.player().Dead();
        play(6.0);
        if (c.crash == Crash::InAttack) f.player().Dead();
        // Long enough for the whole attack and the return to the road.
        play(25.0);
        ASSERT_EQ(tracker.runs().size(), 1u);
        EXPECT_EQ(history::Text(tracker.runs()[0].helicopter), c.expected);
        EXPECT_EQ(tracker.runs()[0].crashed, c.crash != Crash::Never);
        EXPECT_EQ(tracker.runs()[0].section, c.section);
        // Told to crash, not hit by anything.
        EXPECT_EQ(history::Text(tracker.runs()[0].cause), c.crash != Crash::Never ? "other" : "");
        if (c.attack) {
            EXPECT_EQ(f.game().gameSection, run::GameSection::CarDodgeCar) << "the attack is over";
        }
    }
}

TEST(RunReport, NamesTheRocketAndTheDifficultyOfTheAttackThatEndedTheRun) {
    // Nobody steers: the car stays in the centre lane, which most salvos mark.
    int rocketCrashes = 0;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        HeliFixture f(seed);
        f.SetLevel(25, 1);
        f.game().heliEventDone = true;
        app::RunTracker tracker;
        f.StartAttack();
        // Also true when the attack was survived and the road is back, so a false result means
        // only that 40 s ran out.
        const bool dead = f.RunUntil(
            [&] {
                tracker.Observe(f.world());
                return f.player().isDead ||
                       (f.game().gameSection == run::GameSection::CarDodgeCar &&
                        tracker.runs().back().helicopter == history::HeliReached::Survived);
            },
            40.0);
        ASSERT_TRUE(dead);
        f.Frames(1);
        tracker.Observe(f.world());
        const app::RunRecord& r = tracker.runs().back();
        // Rank plus a tenth of the level in whole numbers: 1 + 2 = 3 here.
        EXPECT_EQ(r.heliDifficulty, 1 + 25 / 10);
        if (!f.player().isDead) continue;
        ++rocketCrashes;
        EXPECT_EQ(history::Text(r.cause), "rocket");
        EXPECT_EQ(r.section, "Missiles");
        EXPECT_EQ(r.pattern, 0) << "no spawn pattern places rockets";
    }
    EXPECT_GT(rocketCrashes, 0);
}
