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
using WorldFactory = std::function<std::unique_ptr<platform::World>(const Options&)>;
int RunWindowWith(const Options& options, const WorldFactory& makeWorld);

}  // namespace lr::app
