#pragma once

#include <memory>
#include <string>

#include "app/Options.h"

namespace lr::platform {
class World;
}

namespace lr::app {

// Checks made before any world is built, in every mode: what they find stops the program
// with one message before anything is played or written.

// The profile file the options lead to: --profile, else the player's usual one.
std::string ProfilePathOf(const Options& options);

// False, and a message naming the option and the file, when an output (--report, --audio-out,
// --screenshot) would be written over the profile or one of SQLite's files beside it: through
// the same name, another spelling of it, or a link to it.
bool CheckOutputPaths(const Options& options, std::string& error);

// Reads and checks every data file (the catalogues, the run's and the helicopter's tuning), so
// that no mode starts a game on a broken one. False and the first problem's message.
bool LoadGameData(std::string& error);

// A world that only shows a start-up problem, with a QUIT button: what the window shows
// instead of a game that cannot run.
std::unique_ptr<platform::World> BuildProblemWorld(const std::string& message);

}  // namespace lr::app
