#pragma once

#include <memory>

#include "app/Options.h"
#include "history/GhostPath.h"
#include "platform/core/World.h"

namespace lr::platform {
class OpenAlMixer;
}

namespace lr::app {

// The world the program plays in, built from the command line: the profile store, the
// advertising service with its fixed outcome, the seed, the development flag, the three scenes
// and the first scene loaded. The headless and the window runners share it.
struct GameWorld {
    std::unique_ptr<platform::World> world;
    // The seed actually used (drawn from the clock when --seed is absent).
    unsigned long long seed = 0;
    // The mixer when one was installed (the window, or --audio-out); owned by the world.
    platform::OpenAlMixer* mixer = nullptr;
};

// Scene index to start in: --scene when given; otherwise the game for a bot or a script (a
// person starts at the menu).
int FirstScene(const Options& options);

// With a ghost (--ghost), the daily road is the ghost's own unless --daily names the day.
GameWorld BuildGameWorld(const Options& options, std::shared_ptr<const history::GhostPath> ghost = nullptr);

// --audio-out: empty while the sound file is being written whole, else why it is not (it could
// not be opened, a write failed, the build cannot record). Without --audio-out always empty.
std::string AudioOutProblem(const Options& options, const GameWorld& game);
// Completes the --audio-out file; AudioOutProblem then tells whether it was written whole.
void FinishAudioOut(GameWorld& game);

}  // namespace lr::app
