#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "history/GhostPath.h"
#include "platform/replay/Replay.h"

namespace lr::history {
class RunLog;
}

namespace lr::app {

// Plays the replay through in a world of its own (the player's profile is never touched) and
// keeps where its car was at the end of every frame. Nothing and the reason when the replay
// cannot be played, is not of a daily road, or never drove a car.
std::shared_ptr<const history::GhostPath> GhostFromReplay(const platform::Replay& replay, std::string& error);

// A replay from a run id of the history or a replay file, as --replay takes it.
std::optional<platform::Replay> LoadRunReplay(const std::string& idOrFile, const std::string& profilePath,
                                              std::string& error);

// --ghost: the ghost of that run, checked against --daily's date (nothing and the reason when
// it cannot race; nothing and no reason without --ghost). Made before the game's world, whose
// profile file it reads for a run id.
std::shared_ptr<const history::GhostPath> LoadGhostOption(const Options& options, std::string& error);

// Gives the run log the program's way of turning a replay into a ghost.
void InstallGhostMaker(history::RunLog& log);

}  // namespace lr::app
