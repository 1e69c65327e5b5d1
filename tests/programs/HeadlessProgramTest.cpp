#include <gtest/gtest.h>

#include <string>

#include "programs/Process.h"
#include "support/TempDir.h"

namespace {

// lanerush-headless is what the balance lab and the benchmarks run: its runs must be the game's,
// frame for frame, or every figure they give is of another game.
TEST(HeadlessProgram, PlaysTheSameRunsAsTheGameHeadless) {
    struct Case {
        const char* play;
        const char* setup;  // a display that lanerush-headless must not try to open
    };
    const Case cases[] = {
        {"--seed 5 --autopilot --seconds 40", ""},
        {"--seed 11 --autopilot --autopilot-skill 0 --runs 2", "export DISPLAY=:lanerush-none && "},
        {"--seed 3 --frames 300", ""},
    };
    for (const Case& c : cases) {
        lr::test::TempDir dir;
        const std::string common = std::string(" --ads off --quiet ") + c.play;
        const auto game = lr::test::RunShell(
            "timeout 300 lanerush --headless --profile a.sqlite3 --report a.json" + common, dir.path);
        const auto sim = lr::test::RunShell(
            "timeout 300 lanerush-headless --profile b.sqlite3 --report b.json" + common, dir.path, c.setup);
        ASSERT_EQ(game.code, 0) << c.play << "\n" << game.err;
        ASSERT_EQ(sim.code, 0) << c.play << "\n" << sim.err;
        const std::string report = lr::test::ReadText(dir.path / "a.json");
        ASSERT_NE(report.find("\"runs\""), std::string::npos) << c.play << "\n" << report;
        EXPECT_EQ(lr::test::ReadText(dir.path / "b.json"), report) << c.play;
    }
}

// What needs a backend the simulator leaves out says so, and nothing else is lost: a server
// only turns the run offline.
TEST(HeadlessProgram, SaysWhatItCannotDo) {
    struct Case {
        const char* args;
        int code;
        const char* said;  // on stderr
    };
    const Case cases[] = {
        {"--submit 1", 2, "has no network (only lanerush links cpp-httplib); use lanerush"},
        {"--leaderboard", 2, "has no network (only lanerush links cpp-httplib); use lanerush"},
        {"--server http://127.0.0.1:9 --frames 30", 0,
         "no network (only lanerush links cpp-httplib); the game plays offline"},
        {"--audio-out x.wav --frames 30", 1, "--audio-out needs the OpenAL mixer, which this build lacks"},
        {"--screenshot 0.2:x.png --frames 30", 1, "Screenshot x.png: this build has no renderer"},
    };
    for (const Case& c : cases) {
        lr::test::TempDir dir;
        const auto r = lr::test::RunShell(
            std::string("timeout 120 lanerush-headless --profile p.sqlite3 --ads off --quiet ") + c.args,
            dir.path);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << "\n" << r.err;
    }
}

}  // namespace
