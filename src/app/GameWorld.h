#pragma once

#include <memory>

#include "app/Options.h"
#include "platform/core/World.h"

namespace lr::app {

// The world the program plays in, built from the command line: the profile store, the
// advertising service with its fixed outcome, the seed, the development flag, the three scenes
// and the first scene loaded. The headless and the window runners share it.
struct GameWorld {
    std::unique_ptr<platform::World> world;
    // The seed actually used (drawn from the clock when --seed is absent).
    unsigned long long seed = 0;
};

// Scene index to start in: --scene when given; otherwise the game for a bot or a script (a
// person starts at the menu).
int FirstScene(const Options& options);

GameWorld BuildGameWorld(const Options& options);

}  // namespace lr::app
