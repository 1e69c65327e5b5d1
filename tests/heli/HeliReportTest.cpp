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
    } cases[] = {
        {false, Crash::Never, "not reached"},
        {true, Crash::InWarning, "warning"},
        {true, Crash::InAttack, "attack"},
        {true, Crash::Never, "survived"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        HeliFixture f;
        f.LiftCar();
        // Only the attack started here: the distance trigger stays out of it.
        f.game().heliEventDone = true;
        app::RunTracker tracker;
        auto play = [&](double seconds) {
            const double end = f->time.time + seconds;
            while (f->time.time < end) {
                f.Frames(1);
                tracker.Observe(f.world());
            }
        };
        play(0.5);
        if (c.attack) f.StartAttack();
        play(3.0);
        if (c.crash == Crash::InWarning) f.player().Dead();
        play(6.0);
        if (c.crash == Crash::InAttack) f.player().Dead();
        // Long enough for the whole attack and the return to the road.
        play(25.0);
        ASSERT_EQ(tracker.runs().size(), 1u);
        EXPECT_EQ(tracker.runs()[0].helicopter, c.expected);
        EXPECT_EQ(tracker.runs()[0].crashed, c.crash != Crash::Never);
        if (c.attack) {
            EXPECT_EQ(f.game().gameSection, run::GameSection::CarDodgeCar) << "the attack is over";
        }
    }
}
