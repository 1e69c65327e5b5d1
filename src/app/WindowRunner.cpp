#include "app/WindowRunner.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Ghosts.h"
#include "app/InputScript.h"
#include "app/Runners.h"
#include "app/StartUp.h"
#include "platform/core/World.h"

namespace lr::app {

int RunWindow(const Options& options) {
    // The bot and the script feed the world's input, so they live as long as the window loop.
    std::unique_ptr<Autopilot> autopilot;
    std::optional<InputScript> script;
    std::string error;
    if (!CheckOutputPaths(options, error)) {
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return 2;
    }
    if (!options.inputScript.empty()) {
        script = InputScript::Load(options.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "lanerush: %s\n", error.c_str());
            return 2;
        }
    }
    // The window reads and checks every data file as headless runs do. A problem is shown in
    // the window (the player may have no terminal) and on stderr; the game does not start.
    if (!LoadGameData(error)) {
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        // Nothing was played, so there is no report to write.
        Options shown = options;
        shown.reportPath.clear();
        RunWindowWith(shown, [&](const Options&) {
            auto world = BuildProblemWorld(error);
            if (script) script->Attach(world->input);
            return world;
        });
        return 2;
    }
    auto ghost = LoadGhostOption(options, error);
    if (!ghost && !error.empty()) {
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return 2;
    }
    GameWorld built;
    auto make = [&](const Options& o) -> std::unique_ptr<platform::World> {
        GameWorld game = BuildGameWorld(o, ghost);
        if (const std::string problem = AudioOutProblem(o, game); !problem.empty()) {
            std::fprintf(stderr, "lanerush: %s\n", problem.c_str());
            return nullptr;
        }
        built.mixer = game.mixer;
        if (!o.quiet) std::printf("Lane Rush: seed %llu\n", game.seed);
        if (o.autopilot) {
            autopilot = std::make_unique<Autopilot>(*game.world);
            autopilot->Attach();
        }
        if (script) script->Attach(game.world->input);
        return std::move(game.world);
    };
    auto finish = [&](platform::World&) {
        FinishAudioOut(built);
        if (const std::string problem = AudioOutProblem(options, built); !problem.empty()) {
            std::fprintf(stderr, "lanerush: %s\n", problem.c_str());
            return 1;
        }
        return 0;
    };
    return RunWindowWith(options, make, finish);
}

}  // namespace lr::app
