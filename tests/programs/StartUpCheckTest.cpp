#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programs/Process.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// A copy of the game's data with one file replaced.
void BrokenData(const fs::path& folder, const std::string& file, const std::string& text) {
    fs::copy(fs::path(LR_SOURCE_DIR) / "data", folder, fs::copy_options::recursive);
    std::ofstream(folder / file) << text;
}

}  // namespace

// Every data file is read and checked before anything starts, in the window as headless: a
// broken one gives one message naming it, on stderr (and, in the window, on screen until the
// player quits), exit status 2 and no profile written.
TEST(StartUpCheck, ABrokenDataFileStopsEveryModeWithItsMessage) {
    struct Case {
        const char* what;
        std::string file, text, message;
    };
    const std::vector<Case> cases = {
        {"catalogue with a wrong type", "cars.json", R"({"cars": [{"id": 0, "name": "A", "price": "lots"}]})",
         "cars.json: cars[0]"},
        {"catalogue that is not JSON", "missions.json", "{ not json", "missions.json"},
        {"catalogue that is empty", "upgrades.json", "", "upgrades.json"},
    };
    const std::vector<std::pair<const char*, std::string>> modes = {
        {"headless", "--headless --seconds 5"},
        // The QUIT button (its centre, from the bottom-left corner) closes the problem screen.
        {"window", "--size 1080x1920 --frames 600 --input-script quit.txt"},
    };
    for (const Case& c : cases)
        for (const auto& [mode, args] : modes) {
            lr::test::TempDir dir;
            BrokenData(dir.path / "data", c.file, c.text);
            std::ofstream(dir.path / "quit.txt") << "0.5 tap 540 290\n";
            const lr::test::ProcessResult r =
                lr::test::RunShell("lanerush --profile profile.sqlite3 " + args, dir.path,
                                   "export LANERUSH_DATA_DIR=\"$PWD/data\" SDL_VIDEODRIVER=offscreen "
                                   "DISPLAY=:lanerush-offscreen && ");
            SCOPED_TRACE(std::string(c.what) + ", " + mode + ":\n" + r.err);
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.err.rfind("lanerush: " + (dir.path / "data").string() + "/", 0), 0u);
            EXPECT_NE(r.err.find(c.message), std::string::npos);
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message";
            EXPECT_FALSE(fs::exists(dir.path / "profile.sqlite3"));
            if (std::string(mode) == "window") {
                // Closed by its button, long before the frame limit.
                EXPECT_NE(r.out.find(" frames in "), std::string::npos) << r.out;
                EXPECT_EQ(r.out.find("600 frames"), std::string::npos) << r.out;
            }
        }
}
