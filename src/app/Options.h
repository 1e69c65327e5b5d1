#pragma once

#include <optional>
#include <string>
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
    bool help = false;
};

// Parses argv. On a bad option returns nothing and fills `error` with a message for the user.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();

}  // namespace lr::app
