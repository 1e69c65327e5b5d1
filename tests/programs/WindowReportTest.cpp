#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "programs/Process.h"
#include "support/TempDir.h"

namespace {

// --report in a window writes the same report a headless batch does, when the window closes:
// after its --runs, or cut short by --frames with the run still going.
TEST(WindowReport, AWindowWritesTheReportOfItsRunsWhenItCloses) {
    const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    const std::string display = xvfb ? "xvfb-run -a -s '-screen 0 540x960x24' " : "";
    const std::string setup = xvfb ? "" : "export SDL_VIDEODRIVER=offscreen DISPLAY=:lanerush-offscreen && ";
    struct Case {
        const char* limit;
        const char* crashed;  // what the report says of the one run
    };
    const Case cases[] = {{"--runs 1", "\"crashed\": true"}, {"--frames 120", "\"crashed\": false"}};
    for (const Case& c : cases) {
        lr::test::TempDir dir;
        const lr::test::ProcessResult played =
            lr::test::RunShell("timeout 300 " + display +
                                   "lanerush --profile p.sqlite3 --seed 3 --autopilot --autopilot-skill 0 "
                                   "--ads off --size 270x480 "
                                   "--report r.json " +
                                   c.limit,
                               dir.path, setup);
        ASSERT_EQ(played.code, 0) << c.limit << "\n" << played.err;
        EXPECT_NE(played.out.find("report written to r.json"), std::string::npos) << played.out;
        const std::string report = lr::test::ReadText(dir.path / "r.json");
        ASSERT_FALSE(report.empty()) << c.limit << ": no report";
        EXPECT_NE(report.find("\"runs\""), std::string::npos) << report;
        EXPECT_NE(report.find("\"profile\""), std::string::npos) << report;
        EXPECT_NE(report.find(c.crashed), std::string::npos) << c.limit << "\n" << report.substr(0, 600);
    }
}

}  // namespace
