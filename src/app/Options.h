#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr::app {

// A screenshot request: render offscreen at game time `time` and write `file` (PNG). With an
// event ("warning", "attack", "crash" of the first run that has it, or "pause") the time counts from that
// moment instead, so a demo can catch the helicopter whatever distance it comes at.
struct ScreenshotRequest {
    double time = 0;
    std::string file;
    std::string event;
    bool realTime = false;  // "pause" requests count real seconds: game time stands still then
};

// Everything the lanerush command line can say.
struct Options {
    std::string profilePath;                     // --profile PATH; empty: the default profile file
    std::optional<unsigned long long> seed;      // --seed N; absent: a time-based seed
    std::string adsMode = "finish";              // --ads finish|skip|fail|off
    bool dev = false;                            // --dev: development build (debug overlay, keyboard)
    bool headless = false;                       // --headless: no window, virtual 60 fps clock
    bool autopilot = false;                      // --autopilot: a bot plays
    double autopilotSkill = 1;                   // --autopilot-skill S: 1 the best bot, 0 the worst
    bool autopilotShop = false;                  // --autopilot-shop: the bot buys in the garage
    long long frames = -1;                       // --frames N
    double seconds = -1;                         // --seconds S (game time)
    int runs = -1;                               // --runs N
    bool quiet = false;                          // --quiet: only the final summary
    std::vector<ScreenshotRequest> screenshots;  // --screenshot T:FILE.png (repeatable)
    std::string inputScript;                     // --input-script FILE
    std::string reportPath;                      // --report FILE
    std::string scene;                           // --scene menu|game|garage
    int width = 540, height = 960;               // --size WxH
    bool sizeGiven = false;
    std::string audioOut;  // --audio-out FILE.wav
    // The run history and its replays.
    std::string replay;          // --replay ID|FILE: play a recorded run back headless
    std::string exportReplayId;  // --export-replay ID FILE
    std::string exportReplayFile;
    bool history = false;              // --history: print the table of runs
    std::optional<std::string> daily;  // --daily [YYYY-MM-DD]: the road of that day (empty: today)
    std::string ghost;                 // --ghost ID|FILE: a recorded daily run raced as a ghost
    bool ranked = false;               // --ranked: the daily road in the stock car, no upgrades
    // The leaderboard server (none by default: without one the game plays offline).
    std::string server;                      // --server URL
    std::string submit;                      // --submit ID: send a recorded ranked run and wait
    std::optional<std::string> leaderboard;  // --leaderboard [DATE]: print the board (empty: today)
    // The language: --lang CODE (the page's ?lang=), else the player's pick, else the
    // system's (--system-languages, the browser's list; LC_ALL, LC_MESSAGES, LANG otherwise).
    std::string language;
    std::optional<std::string> systemLanguages;
    bool help = false;
};

// One command-line option: adding an option is a field in Options and one entry in the table
// in Options.cpp, which both the parser and --help read.
struct OptionSpec {
    std::string_view name;      // "--seed"
    std::string_view argument;  // what --help shows for the value ("N", "PATH"); empty: a switch
    std::string_view help;      // its lines after the first start with '\n'
    // Stores the value (empty for a switch) in the options; returns nothing, or what is wrong
    // with the value, worded to follow the option's name ("takes a number of 0 or more, not 'x'").
    std::string (*parse)(const std::string& value, Options& options);
    std::string_view alias = {};  // another spelling ("-h")
    // How many words the value takes: 1; 2 (joined by a NUL for parse); 0 for a switch; -1 for
    // an optional one (taken when the next word is not an option).
    int words = 1;
};

// Every option, in the order --help lists them.
const std::vector<OptionSpec>& OptionTable();

// Parses argv. On a bad option returns nothing and fills `error` with a message for the user.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();

}  // namespace lr::app
