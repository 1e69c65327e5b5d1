#pragma once

#include <functional>
#include <memory>
#include <string>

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

// A windowed run with an end (--seconds, --runs) stops when its game time stands still for a
// minute of real time, as a headless batch does: a window that loses its focus pauses itself,
// and an unattended run would otherwise wait for a RESUME nobody presses. A player's own
// session (no end asked for) is never stopped.
class StallGuard {
public:
    static constexpr double kStillLimit = 60.0;
    explicit StallGuard(const Options& options);
    // Empty while game time moves on (or the run has no end), else why the run stops.
    std::string Check(const platform::World& world);

private:
    bool bounded = false;
    bool started = false;
    double lastGameTime = 0, stillSince = 0;
};

}  // namespace lr::app
