// Replay files as players pass them around: refused with a reason when they cannot be played,
// never written over the profile, and their text shown escaped on the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/replay/Replay.h"
#include "platform/store/ProfileFile.h"
#include "programs/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using lr::test::RunShell;

namespace {

// A folder with a profile that holds one run (a short one: the worst autopilot crashes soon).
struct PlayedProfile {
    lr::test::TempDir dir;
    PlayedProfile() {
        const auto r = RunShell(
            "lanerush --headless --autopilot --autopilot-skill 0 --runs 1 --seed 7 --quiet --profile "
            "p.sqlite3",
            dir.path);
        EXPECT_EQ(r.code, 0) << r.err;
    }
};

}  // namespace

TEST(ReplayFiles, ExportNeverWritesOverTheProfile) {
    PlayedProfile played;
    const fs::path& dir = played.dir.path;
    fs::create_symlink("p.sqlite3", dir / "link.lrr");
    const std::string before = lr::test::ReadText(dir / "p.sqlite3");
    for (const char* target : {"p.sqlite3", "./p.sqlite3", "link.lrr", "p.sqlite3-wal"}) {
        const auto r = RunShell(std::string("lanerush --profile p.sqlite3 --export-replay 1 ") + target, dir);
        EXPECT_EQ(r.code, 2) << target;
        EXPECT_NE(r.err.find("is the profile"), std::string::npos) << target << ": " << r.err;
        EXPECT_EQ(lr::test::ReadText(dir / "p.sqlite3"), before) << target;
    }
    const auto r =
        RunShell("lanerush --profile p.sqlite3 --export-replay 1 run.lrr && lanerush --replay run.lrr", dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Replay matches the recorded run."), std::string::npos) << r.out;
}

TEST(ReplayFiles, AStrangersTagsReachTheTerminalEscaped) {
    PlayedProfile played;
    const fs::path& dir = played.dir.path;
    ASSERT_EQ(RunShell("lanerush --profile p.sqlite3 --export-replay 1 run.lrr", dir).code, 0);
    std::string error;
    auto replay = lr::platform::Replay::Load((dir / "run.lrr").string(), error);
    ASSERT_TRUE(replay) << error;
    replay->SetTag("daily", "\x1b]0;pwned\x07");
    replay->SetTag("helicopter", "\x1b]52;c;cm0gLXJmIH4=\x07");
    replay->SetTag("ended by",
                   "\x1b[2J\xc2\x9b"
                   "31m");
    std::ofstream(dir / "odd.lrr", std::ios::binary) << replay->Encode();
    const auto r = RunShell("lanerush --replay odd.lrr", dir);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("daily road of \\x1b]0;pwned\\x07"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("helicopter: \\x1b]52;c;cm0gLXJmIH4=\\x07"), std::string::npos) << r.out;
}

// A run's replay keeps the stored values the game reads, not every value in the file: another
// program's 10 MB under a key of its own stays out of each run's row, and the run still
// replays to the same end.
TEST(ReplayFiles, ARunsReplayKeepsOnlyTheValuesTheGameReads) {
    lr::test::TempDir dir;
    {
        lr::platform::Log log;
        log.echo = false;
        auto store = lr::platform::OpenProfileStore(dir.File("p.sqlite3"), log);
        store->SetString("another program's cache", std::string(10 << 20, 'x'));
        store->SetInt("coins", 321);
    }
    auto r = RunShell(
        "lanerush --headless --autopilot --autopilot-skill 0 --runs 1 --seed 7 --quiet --profile p.sqlite3 "
        "&& "
        "lanerush --profile p.sqlite3 --export-replay 1 run.lrr && lanerush --replay run.lrr",
        dir.path);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Replay matches the recorded run."), std::string::npos) << r.out;
    EXPECT_LT(fs::file_size(dir.path / "run.lrr"), 16u << 10);
    std::string error;
    const auto replay = lr::platform::Replay::Load(dir.File("run.lrr"), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->ProfileInt("coins"), 321);
    for (const auto& [key, value] : replay->profile) EXPECT_NE(key, "another program's cache");
}

// What used to hang or fill the memory now ends at once with a reason.
TEST(ReplayFiles, AFileThatCannotBePlayedEndsWithItsReason) {
    struct Case {
        const char* what;
        std::string file, reason;
    };
    const std::string corpus = std::string(LR_SOURCE_DIR) + "/fuzz/corpus/Replay/";
    const Case cases[] = {
        {"endless zeros", "/dev/zero", "not a Lane Rush replay"},
        {"a carry of 1e300", corpus + "carry-1e300.lrr", "fixed-step carry"},
        {"an infinite time scale", corpus + "timescale-inf.lrr", "time scale"},
        {"no file", "missing.lrr", "cannot be read"},
    };
    lr::test::TempDir dir;
    for (const Case& c : cases) {
        const auto r = RunShell("timeout 60 lanerush --replay '" + c.file + "'", dir.path);
        EXPECT_EQ(r.code, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << ": " << r.err;
    }
}
