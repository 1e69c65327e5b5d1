// A windowed run with an end stops when game time stands still, as a headless batch does: a
// window that loses its focus pauses itself, and an unattended --seconds run would wait forever.
#include <gtest/gtest.h>

#include <string>

#include "app/Options.h"
#include "app/WindowRunner.h"
#include "support/TestWorld.h"

using lr::app::Options;
using lr::app::StallGuard;

namespace {

// Ticks the world as a window does (real frame times) until the guard speaks or `seconds` of
// real time have passed; what it said.
std::string Watch(lr::test::TestWorld& w, StallGuard& guard, double seconds) {
    const double end = w->time.realtimeSinceStartup + seconds;
    while (w->time.realtimeSinceStartup < end) {
        w.Frames(1);
        if (std::string why = guard.Check(w.get()); !why.empty()) return why;
    }
    return {};
}

}  // namespace

TEST(WindowStall, ARunWithAnEndStopsAfterAMinuteOfStandingTime) {
    struct Case {
        const char* what;
        Options options;
        bool stops;
    };
    Options seconds, runs, player, frames;
    seconds.seconds = 120;
    runs.runs = 3;
    frames.frames = 100000;
    const Case cases[] = {
        {"--seconds", seconds, true},
        {"--runs", runs, true},
        {"a player's own session", player, false},
        {"--frames (it ends by itself)", frames, false},
    };
    for (const Case& c : cases) {
        lr::test::TestWorld w;
        StallGuard guard(c.options);
        EXPECT_EQ(Watch(w, guard, 90), "") << c.what << ": game time moves";
        // Focus lost: the game pauses itself.
        w->time.timeScale = 0;
        EXPECT_EQ(Watch(w, guard, StallGuard::kStillLimit - 1), "") << c.what << ": not yet";
        const std::string why = Watch(w, guard, 5);
        if (c.stops)
            EXPECT_EQ(why.rfind("game time stood still for 60 s at 90.0 s: the game is paused", 0), 0u)
                << c.what << ": " << why;
        else
            EXPECT_EQ(why, "") << c.what;
    }
}

TEST(WindowStall, GameTimeMovingAgainRestartsTheMinute) {
    Options o;
    o.seconds = 600;
    lr::test::TestWorld w;
    StallGuard guard(o);
    w->time.timeScale = 0;
    EXPECT_EQ(Watch(w, guard, 50), "");
    w->time.timeScale = 1;  // RESUME pressed
    EXPECT_EQ(Watch(w, guard, 1), "");
    w->time.timeScale = 0;
    EXPECT_EQ(Watch(w, guard, 50), "");
    EXPECT_NE(Watch(w, guard, 15), "");
}
