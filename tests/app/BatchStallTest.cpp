/*
 * Runs whole headless batches inside the test process, on profiles in temporary directories, and
 * checks how they end through the exit code, the text on stderr and the JSON report. Each test
 * fills in the options, marks the tutorial as done where it must not hold the game, and only then
 * starts the batch. The report is read after the batch has returned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runners.h"
#include "content/DataLoader.h"
#include "platform/core/Log.h"
#include "platform/store/ProfileFile.h"
#include "support/ProfileFixture.h"

namespace {

struct Outcome {
    int code = 0;
    std::string err;
};

// Both streams are captured, but stdout is dropped, so the batch's output stays out of the test
// log. Each capture has to be ended before the next call, because googletest allows one capture
// per stream at a time.
Outcome RunBatch(const lr::app::Options& o) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Outcome out;
    out.code = lr::app::RunHeadless(o);
    testing::internal::GetCapturedStdout();
    out.err = testing::internal::GetCapturedStderr();
    return out;
}

// Has to run before the batch opens the same profile; without the flag, the tutorial would wait
// for a touch.
void ReturningPlayer(const std::string& profile) {
    lr::platform::Log log;
    log.echo = false;
    lr::platform::OpenProfileStore(profile, log)->SetInt("tutorial", 1);
}

}  // namespace

// A batch that nobody plays ends by itself with its reason and a failing exit, whether game
// time stands still (the tutorial's wait) or runs on with nothing happening (a menu).
TEST(BatchStall, ABatchNobodyPlaysEndsWithItsReason) {
    struct Case {
        const char* what;
        bool returning;
        std::function<void(lr::app::Options&)> set;
        // A part of the expected message is enough: the garage case gives just the scene's name.
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"runs on a first launch: the tutorial holds time", false, [](auto& o) { o.runs = 2; },
         "game time stood still for 60 s at 0.6 s: the first run's tutorial waits for a touch"},
        {"seconds on a first launch", false, [](auto& o) { o.seconds = 30; },
         "the first run's tutorial waits for a touch"},
        {"runs at the menu of a returning player", true, [](auto& o) { o.runs = 2; },
         "nothing progressed for 360 s of game time in the scene Menu: no run is being played (0 of 2 runs "
         "done)"},
        {"runs in the garage", true,
         [](auto& o) {
             o.runs = 1;
             o.scene = "garage";
         },
         "in the scene Garage"},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so that a first launch doesn't find the profile a
        // previous case left.
        lr::test::TempDir dir;
        lr::app::Options o;
        o.headless = true;
        o.quiet = true;
        o.seed = 1;
        o.adsMode = "off";
        o.profilePath = (dir.path / "profile.sqlite3").string();
        o.reportPath = (dir.path / "report.json").string();
        if (c.returning) ReturningPlayer(o.profilePath);
        // Applied after the shared options, so a case can override them.
        c.set(o);
        const Outcome out = RunBatch(o);
        EXPECT_EQ(out.code, 1) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix.
        EXPECT_EQ(out.err.rfind("lanerush: stopped early: ", 0), 0u) << c.what << ": " << out.err;
        EXPECT_NE(out.err.find(c.reason), std::string::npos) << c.what << ": " << out.err;
        // What was played is still reported.
        EXPECT_TRUE(std::ifstream(o.reportPath).good()) << c.what;
    }
}

TEST(BatchStall, RunsThatEndOneAfterAnotherAreNotStopped) {
    lr::test::TempDir dir;
    const std::string script = (dir.path / "nothing.txt").string();
    // The temporary stream closes at the end of the statement, so the script is completely on disk
    // before the batch reads it.
    std::ofstream(script) << "# nobody steers: every run ends in the first car of the centre lane\n";
    lr::app::Options o;
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.adsMode = "off";
    o.runs = 2;
    o.inputScript = script;
    o.profilePath = (dir.path / "profile.sqlite3").string();
    o.reportPath = (dir.path / "report.json").string();
    ReturningPlayer(o.profilePath);
    const Outcome out = RunBatch(o);
    EXPECT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.err.find("stopped early"), std::string::npos) << out.err;
    std::ifstream in(o.reportPath);
    const auto report = nlohmann::json::parse(in);
    EXPECT_EQ(report["runs"].size(), 2u);
}

// --runs alone is bounded in game time too: on a road without traffic the bot drives on for
// ever, and the batch ends at ten minutes a run with what it played, saying so.
TEST(BatchStall, RunsAloneAreBoundedInGameTime) {
    lr::test::TempDir dir;
    const std::string data = (dir.path / "data").string();
    const std::string original = lr::content::DataDirectory();
    // Without options, this copies the files directly in the directory but not its subdirectories.
    std::filesystem::copy(original, data);
    nlohmann::json run;
    std::ifstream(data + "/run.json") >> run;
    run["road"]["chances"]["enemy"] = 0.0;
    run["road"]["chances"]["cone"] = 0.0;
    std::ofstream(data + "/run.json") << run.dump();
    lr::content::SetDataDirectory(data);

    lr::app::Options o;
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.adsMode = "off";
    o.autopilot = true;
    o.runs = 1;
    o.scene = "game";
    o.profilePath = (dir.path / "profile.sqlite3").string();
    o.reportPath = (dir.path / "report.json").string();
    ReturningPlayer(o.profilePath);
    const Outcome out = RunBatch(o);
    // Put back before the checks: a failing ASSERT_EQ leaves the function, and later tests in this
    // process would be left pointing at the temporary directory.
    lr::content::SetDataDirectory(original);

    // Reaching the bound counts as success, unlike a stall, which exits with 1.
    EXPECT_EQ(out.code, 0) << out.err;
    EXPECT_NE(out.err.find(
                  "the batch's bound of 600 s of game time (600 s a run) came first: 0 of 1 runs finished"),
              std::string::npos)
        << out.err;
    nlohmann::json report;
    std::ifstream(o.reportPath) >> report;
    // Stops here if the list is empty, as the lines below read its first entry.
    ASSERT_EQ(report["runs"].size(), 1u);
    EXPECT_FALSE(report["runs"][0]["crashed"].get<bool>()) << "still driving when the bound came";
    // Over 600 s this asks for an average above 33 a second, so a car that stood still for long
    // would fail.
    EXPECT_GT(report["runs"][0]["distance"].get<int>(), 20000) << "ten minutes of driving";
}
