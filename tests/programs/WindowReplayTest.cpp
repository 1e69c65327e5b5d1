#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "programs/Process.h"
#include "support/TempDir.h"

namespace {

// A run played in a window ticks with whatever time each frame took, a different time every
// frame; its replay, played headless, must come to the very same run all the same.
TEST(WindowReplay, ARunPlayedInAWindowReplaysHeadlessToTheSameRun) {
    lr::test::TempDir dir;
    // A real X server where Xvfb is installed; SDL's offscreen window otherwise.
    const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    const std::string display = xvfb ? "xvfb-run -a -s '-screen 0 540x960x24' " : "";
    const std::string setup = xvfb ? "" : "export SDL_VIDEODRIVER=offscreen DISPLAY=:lanerush-offscreen && ";
    // The weakest bot crashes soon; without the video offer the tally is short. --runs ends the
    // window after it (a window that ignored it would be stopped by the timeout).
    const lr::test::ProcessResult played =
        lr::test::RunShell("timeout 300 " + display +
                               "lanerush --profile p.sqlite3 --seed 3 --autopilot --autopilot-skill 0 --ads "
                               "off --runs 1 --size 270x480",
                           dir.path, setup);
    ASSERT_EQ(played.code, 0) << (played.code == 124 ? "the window did not stop after its run\n" : "")
                              << played.err;
    ASSERT_NE(played.out.find(" frames in "), std::string::npos) << "it played in a window:\n" << played.out;

    const lr::test::ProcessResult replayed =
        lr::test::RunShell("lanerush --replay 1 --profile p.sqlite3", dir.path);
    EXPECT_EQ(replayed.code, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("Replay matches the recorded run."), std::string::npos) << replayed.out;
    // "Replaying run 1: N frames of A to B ms, S s": the window's frame times did vary.
    const auto at = replayed.out.find(" frames of ");
    ASSERT_NE(at, std::string::npos) << replayed.out;
    double shortest = 0, longest = 0;
    ASSERT_EQ(std::sscanf(replayed.out.c_str() + at, " frames of %lf to %lf ms", &shortest, &longest), 2);
    EXPECT_GT(longest - shortest, 1.0) << replayed.out;
}

}  // namespace
