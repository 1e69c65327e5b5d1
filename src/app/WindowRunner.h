#pragma once

#include <functional>
#include <memory>

#include "app/Options.h"

namespace lr::platform {
class World;
}

namespace lr::app {

// The window's main loop around any world: real frame times, the target frame rate, focus
// pauses, quitting, screenshots and the development overlay. RunWindow passes the game's world.
// `finish`, when given, runs once the loop has ended and before the world goes; a non-zero
// result becomes the exit code (an output that could not be written).
using WorldFactory = std::function<std::unique_ptr<platform::World>(const Options&)>;
using WorldFinish = std::function<int(platform::World&)>;
int RunWindowWith(const Options& options, const WorldFactory& makeWorld, const WorldFinish& finish = {});

}  // namespace lr::app
