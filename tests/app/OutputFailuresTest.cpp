/*
 * Runs the game headless for 30 frames with its outputs sent to places that can or cannot be
 * written, then looks at the exit code and at stderr. Each failing case changes one output of
 * otherwise equal options, so the failure can only come from that output. The second test is the
 * counterpart, with sound, report and screenshot all writable. The profile lies in a temporary
 * folder, which keeps the player's own out of it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runners.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

// An output the program could not write is a failed run: a message naming the file and the
// reason on stderr, and a non-zero exit, whichever output it is.
TEST(OutputFailures, AnUnwrittenOutputFailsTheRunWithItsReason) {
    lr::test::TempDir dir;
    // The folder in the middle is not created, so opening a file below it fails whatever suffix a
    // case adds.
    const std::string missing = (dir.path / "no-such-folder" / "out").string();
    struct Case {
        const char* what;
        std::function<void(lr::app::Options&)> set;
        std::string message;
    };
    // /dev/full can be opened and fails only when data reaches it, so those rows cover errors that
    // appear while writing or flushing, not at opening. The system's own reason is expected for
    // sound, while a screenshot has one general message.
    const std::vector<Case> cases = {
        {"sound to a full disk", [](auto& o) { o.audioOut = "/dev/full"; }, "No space left on device"},
        {"sound to a folder that is not there", [&](auto& o) { o.audioOut = missing + ".wav"; },
         "No such file or directory"},
        {"sound to a folder", [&](auto& o) { o.audioOut = dir.path.string(); }, "Is a directory"},
        {"screenshot to a full disk",
         [](auto& o) {
             // Time 0.1 s falls inside the run of 30 frames, so the screenshot is really
             // attempted; a later time could let the run end first.
             o.screenshots = {{0.1, "/dev/full", ""}};
         },
         "could not be written"},
        {"screenshot to a folder that is not there",
         [&](auto& o) {
             o.screenshots = {{0.1, missing + ".png", ""}};
         },
         "could not be written"},
        {"report to a full disk", [](auto& o) { o.reportPath = "/dev/full"; }, "/dev/full: writing failed"},
        {"report to a folder that is not there", [&](auto& o) { o.reportPath = missing + ".json"; },
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        lr::app::Options o;
        o.headless = true;
        o.quiet = true;
        o.seed = 1;
        o.frames = 30;
        o.profilePath = (dir.path / "profile.sqlite3").string();
        // Applied last, so that the case overrides the common settings.
        c.set(o);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int code = lr::app::RunHeadless(o);
        // The text is dropped, but the call is needed: GoogleTest allows one capture per stream at
        // a time, and the next case starts a new one.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

TEST(OutputFailures, OutputsThatCanBeWrittenAreWrittenAndTheRunSucceeds) {
    lr::test::TempDir dir;
    lr::app::Options o;
    o.headless = true;
    o.quiet = true;
    o.seed = 1;
    o.frames = 30;
    o.profilePath = (dir.path / "profile.sqlite3").string();
    o.audioOut = (dir.path / "sound.wav").string();
    o.reportPath = (dir.path / "report.json").string();
    o.screenshots = {{0.1, (dir.path / "shot.png").string(), ""}};
    testing::internal::CaptureStdout();
    EXPECT_EQ(lr::app::RunHeadless(o), 0);
    testing::internal::GetCapturedStdout();
    // Half a second of 16-bit stereo at 44.1 kHz after the 44-byte header.
    EXPECT_GT(fs::file_size(o.audioOut), 44u + 40000u);
    EXPECT_GT(fs::file_size(o.reportPath), 0u);
    // More than 1000 bytes rules out an empty file or a bare PNG header.
    EXPECT_GT(fs::file_size(o.screenshots[0].file), 1000u);
}
