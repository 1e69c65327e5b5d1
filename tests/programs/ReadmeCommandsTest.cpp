#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/Process.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// One command line of a ```sh block of the README.
struct ReadmeCommand {
    int line = 0;
    std::string text;
};

std::vector<ReadmeCommand> ReadmeCommands() {
    std::ifstream in(fs::path(LR_SOURCE_DIR) / "README.md");
    std::vector<ReadmeCommand> commands;
    bool inShell = false, continued = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            inShell = !inShell && line == "```sh";
            continue;
        }
        if (!inShell) continue;
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        // A line ending in a backslash goes on in the next one: one command, named by its first line.
        if (continued) {
            commands.back().text.pop_back();
            commands.back().text += line;
        } else {
            commands.push_back({number, line});
        }
        continued = !line.empty() && line.back() == '\\';
    }
    return commands;
}

void PrintTo(const ReadmeCommand& c, std::ostream* os) {
    *os << "README line " << c.line << ": " << c.text;
}

// A test name from the command itself, so that it stays put when lines move:
// "lanerush --headless --scene garage" gives "lanerush_headless_scene_garage".
std::string NameOf(const std::string& command) {
    std::string name;
    for (char ch : command.substr(0, command.find('#'))) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

std::string FirstWord(const std::string& command) {
    std::istringstream in(command);
    std::string word;
    in >> word;
    return word;
}

// The files a command names after an output option; each must exist once it has run.
std::vector<std::string> Outputs(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> files;
    for (std::string word, previous; in >> word; previous = word) {
        if (word[0] == '#') break;
        if (previous == "--report" || previous == "--audio-out") files.push_back(word);
        if (previous == "--screenshot") files.push_back(word.substr(word.find(':') + 1));
    }
    return files;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every command runs in a folder of its own that is also its HOME, so the program starts on a
// fresh profile (~/.local/share/lanerush/profile.sqlite3) as a new player's would. Windows
// open on SDL's offscreen driver.
const std::string kFreshPlayer =
    "export HOME=\"$PWD\" SDL_VIDEODRIVER=offscreen DISPLAY=:lanerush-offscreen && unset XDG_DATA_HOME && ";

class Readme : public testing::TestWithParam<ReadmeCommand> {};

}  // namespace

TEST(Readme, HasCommandsToRun) {
    EXPECT_GE(ReadmeCommands().size(), 5u);
}

// The README's commands, literally: each one works as written.
TEST_P(Readme, CommandWorksAsWritten) {
    const ReadmeCommand& c = GetParam();
    const std::string word = FirstWord(c.text);
    if (word == "scripts/play" || word == "scripts/test" || word == "cmake")
        GTEST_SKIP() << "installs packages and builds the tree; the test suite itself is that command";
    if (word == "scripts/balance")
        GTEST_SKIP() << "a study of many minutes; the Balance tests run the same script on small studies";
    lr::test::TempDir home;
    if (word == "sqlite3") {
        // Reads the profile a game has written.
        ASSERT_EQ(lr::test::RunShell("lanerush --headless --autopilot --seed 1 --seconds 20 --quiet",
                                     home.path, kFreshPlayer)
                      .code,
                  0);
    } else {
        ASSERT_EQ(word, "lanerush") << "README line " << c.line
                                    << " runs a command this test does not know: " << c.text;
    }
    const bool window = word == "lanerush" && !Contains(c.text, "--headless");
    // A window plays until the player closes it: here a polite termination after a few
    // seconds, which SDL turns into the window's quit.
    const std::string run = window ? "timeout --preserve-status -s TERM 6 " + c.text : c.text;
    const lr::test::ProcessResult r = lr::test::RunShell(run, home.path, kFreshPlayer);
    SCOPED_TRACE("README line " + std::to_string(c.line) + ": " + c.text + "\nstderr:\n" + r.err);
    EXPECT_EQ(r.code, 0);
    EXPECT_FALSE(Contains(r.err, "error")) << "an error on a documented command";
    // No audio library's own chatter: at most the game's one line about a missing sound card.
    EXPECT_FALSE(Contains(r.err, "ALSA lib"));
    EXPECT_FALSE(Contains(r.err, "AL lib"));
    if (window) {
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    for (const std::string& file : Outputs(c.text)) {
        const fs::path path = home.path / file;
        EXPECT_TRUE(fs::exists(path) && fs::file_size(path) > 0) << file << " was not written";
    }
    if (word == "sqlite3") {
        EXPECT_TRUE(Contains(r.out, "tutorial|1")) << r.out;
    } else {
        EXPECT_TRUE(fs::exists(home.path / ".local/share/lanerush/profile.sqlite3")) << "no profile saved";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, Readme, testing::ValuesIn(ReadmeCommands()),
                         [](const testing::TestParamInfo<ReadmeCommand>& info) {
                             return NameOf(info.param.text);
                         });
