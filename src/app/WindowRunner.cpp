#include <chrono>

#include "app/Runners.h"
#include "app/WindowRunner.h"
#include "content/Scenes.h"
#include "platform/core/World.h"

namespace lr::app {

namespace {
// The game as the window shows it: the seeded world, the development flag and the scenes,
// started in the scene the options name.
std::unique_ptr<platform::World> MakeGameWorld(const Options& options) {
    auto world = std::make_unique<platform::World>(options.seed.value_or(
        static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count())));
    world->app.isDebugBuild = options.dev;
    content::RegisterScenes(*world);
    world->scenes.LoadScene(0);
    world->FlushSceneLoad();
    return world;
}
}  // namespace

int RunWindow(const Options& options) { return RunWindowWith(options, MakeGameWorld); }

}  // namespace lr::app
