/*
 * Checks that an output path leading to the profile file is refused, however it is spelled.
 * CheckOutputPaths returns false and names the offending option in the error. The table tries
 * plain names, links and neighbouring files, another test moves the default profile into a
 * temporary folder through XDG_DATA_HOME, and the last one goes through RunHeadless and compares
 * the file's bytes before and after.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runners.h"
#include "app/StartUp.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;
using lr::app::Options;

namespace {

// Reads the file unchanged, in binary mode. A missing file and an empty one both give an empty
// string.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(OutputPaths, NoOutputMayBeTheProfileUnderAnyName) {
    lr::test::TempDir dir;
    const fs::path profile = dir.path / "profile.sqlite3";
    // The unnamed stream is closed at the end of the statement, so the file exists with its
    // content before the links are made; a hard link needs an existing target.
    std::ofstream(profile) << "the player's progress";
    fs::create_directories(dir.path / "sub");
    fs::create_symlink(profile, dir.path / "link.json");
    fs::create_hard_link(profile, dir.path / "hard.json");
    // This link dangles on purpose: its target is a profile that has not been made yet.
    fs::create_symlink(dir.path / "fresh.sqlite3", dir.path / "to-fresh.wav");

    struct Case {
        const char* what;
        std::function<void(Options&)> set;
        std::string profilePath;
        bool refused;
    };
    const std::string p = profile.string(), d = dir.path.string();
    // Comparing path strings would not be enough for these rows. The way through .. and the
    // symbolic link have to be resolved, and a hard link has a path of its own, so only the
    // identity of the file gives it away. The "-wal" name is SQLite's write-ahead log, yet p +
    // ".json" must pass, so refusing whatever starts with the profile's name would be too much.
    const std::vector<Case> cases = {
        {"report, same name", [&](Options& o) { o.reportPath = p; }, p, true},
        {"report, through ..", [&](Options& o) { o.reportPath = d + "/sub/../profile.sqlite3"; }, p, true},
        {"report, through a symbolic link", [&](Options& o) { o.reportPath = d + "/link.json"; }, p, true},
        {"report, a hard link", [&](Options& o) { o.reportPath = d + "/hard.json"; }, p, true},
        {"report, SQLite's log beside it", [&](Options& o) { o.reportPath = p + "-wal"; }, p, true},
        {"sound", [&](Options& o) { o.audioOut = p; }, p, true},
        {"second screenshot",
         [&](Options& o) {
             o.screenshots = {{1, d + "/a.png", ""}, {2, p, ""}};
         },
         p, true},
        // A profile not made yet is made before any output is written.
        {"profile not there yet", [&](Options& o) { o.reportPath = d + "/fresh.sqlite3"; },
         d + "/fresh.sqlite3", true},
        {"link to a profile not there yet", [&](Options& o) { o.audioOut = d + "/to-fresh.wav"; },
         d + "/fresh.sqlite3", true},
        {"another file", [&](Options& o) { o.reportPath = d + "/report.json"; }, p, false},
        {"beside, not beside SQLite's", [&](Options& o) { o.reportPath = p + ".json"; }, p, false},
        {"no outputs", [](Options&) {}, p, false},
    };
    for (const Case& c : cases) {
        Options o;
        o.profilePath = c.profilePath;
        c.set(o);
        std::string error;
        // The function returns true when the paths are fine, hence the negation to compare with
        // refused.
        EXPECT_EQ(!lr::app::CheckOutputPaths(o, error), c.refused) << c.what << ": " << error;
        if (c.refused) {
            EXPECT_NE(error.find("is the profile"), std::string::npos) << error;
        }
    }
}

// profilePath stays empty here, so the check has to work out the default place itself:
// lanerush/profile.sqlite3 below XDG_DATA_HOME.
TEST(OutputPaths, TheDefaultProfileIsProtectedToo) {
    lr::test::TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards old only tells
    // whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    Options o;
    o.reportPath = (dir.path / "lanerush" / "profile.sqlite3").string();
    std::string error;
    EXPECT_FALSE(lr::app::CheckOutputPaths(o, error));
    EXPECT_NE(error.find("--report"), std::string::npos) << error;
    // An unset variable is unset again rather than left empty. The checks above are EXPECTs, so a
    // failure still gets this far and later tests see the old environment.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(OutputPaths, ARefusedRunLeavesTheProfileFileAsItWas) {
    lr::test::TempDir dir;
    const fs::path profile = dir.path / "profile.sqlite3";
    std::ofstream(profile) << "not even a database";
    const std::string before = Bytes(profile);
    Options o;
    o.headless = true;
    o.quiet = true;
    o.frames = 10;
    o.profilePath = profile.string();
    // The extra "." makes the two strings differ although they name the same file.
    o.reportPath = (dir.path / "." / "profile.sqlite3").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(lr::app::RunHeadless(o), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--report"), std::string::npos) << err;
    EXPECT_EQ(Bytes(profile), before);
    // A log beside the profile would show that SQLite had already opened it before the refusal.
    EXPECT_FALSE(fs::exists(dir.path / "profile.sqlite3-wal"));
}
