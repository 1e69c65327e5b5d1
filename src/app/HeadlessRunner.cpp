#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/InputScript.h"
#include "app/Report.h"
#include "app/Runners.h"
#include "app/Screenshots.h"
#include "content/DataLoader.h"
#include "platform/core/World.h"
#include "platform/ui/GroupedNumber.h"
#include "run/GameManager.h"
#include "run/Player.h"

namespace lr::app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Without --frames or --seconds a headless run shows one minute of play.
constexpr double kDefaultSeconds = 60.0;
// Without the autopilot, a crashed run is restarted this long after the crash when more runs
// are asked for (the save is done by then).
constexpr double kRestartAfter = 3.0;
// The autopilot restarts by itself once the tally is over; a run still on its dead screen this
// long after the crash is restarted for it, so a batch never hangs on one screen.
constexpr double kAutopilotGiveUpAfter = 300.0;

void PrintRun(std::size_t index, const RunRecord& r) {
    std::printf("  run %zu: %s m, %s coins, %d sapphires, %d boosts, %d cones, %s, helicopter: %s", index + 1,
                platform::GroupedNumber(r.distance).c_str(), platform::GroupedNumber(r.coins).c_str(),
                r.sapphires, r.boosts, r.cones,
                r.crashed ? fmt::format("crashed at {:.1f} s", r.crashedAt).c_str() : "still driving",
                r.helicopter.c_str());
    if (r.tallied)
        std::printf(", %s experience, then level %d rank %d", platform::GroupedNumber(r.experience).c_str(),
                    r.level, r.rank);
    std::printf("\n");
}

}  // namespace

int RunHeadless(const Options& options) {
    std::string error;
    if (!content::LoadedGameData(&error)) {
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return 2;
    }

    std::optional<InputScript> script;
    if (!options.inputScript.empty()) {
        script = InputScript::Load(options.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "lanerush: %s\n", error.c_str());
            return 2;
        }
    }

    GameWorld game = BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echoInfo = !options.quiet;
    std::unique_ptr<Autopilot> autopilot;
    if (options.autopilot) {
        autopilot = std::make_unique<Autopilot>(world, game.seed);
        autopilot->Attach();
    }
    if (script) script->Attach(world.input);

    const bool limited = options.frames >= 0 || options.seconds >= 0 || options.runs > 0;
    const double seconds = options.seconds >= 0 ? options.seconds : (limited ? -1 : kDefaultSeconds);
    if (!options.quiet)
        std::printf("Lane Rush headless: seed %llu, %s%s\n", game.seed,
                    options.frames >= 0 ? fmt::format("{} frames", options.frames).c_str()
                                        : fmt::format("{:.0f} s of game time", seconds).c_str(),
                    options.autopilot ? ", autopilot" : (script ? ", input script" : ""));

    RunTracker tracker;
    Screenshots shots(options);
    const auto wallStart = std::chrono::steady_clock::now();
    double nextProgress = 10.0;
    long long frames = 0;
    while (true) {
        if (options.frames >= 0 && frames >= options.frames) break;
        if (seconds >= 0 && world.time.time >= seconds - 1e-9) break;
        // Game time stands still while the game is paused or the tutorial waits for a touch; a
        // run that nobody plays must still end.
        if (seconds >= 0 && world.time.realtimeSinceStartup >= seconds + std::max(60.0, seconds)) {
            std::printf("Stopped: game time stood still (paused, or waiting for input) at %.1f s\n",
                        world.time.time);
            break;
        }
        if (world.app.quitRequested()) break;
        world.Tick(kFrame);
        ++frames;
        tracker.Observe(world);
        if (!tracker.runs().empty()) {
            const RunRecord& run = tracker.runs().back();
            if (run.helicopter == "warning" || run.helicopter == "attack" || run.helicopter == "survived")
                shots.Event("warning", world.time.time);
            if (run.helicopter == "attack" || run.helicopter == "survived")
                shots.Event("attack", world.time.time);
            if (run.crashed) shots.Event("crash", run.crashedAt);
            // The first run's tutorial also holds time at 0; only a pause of the run counts.
            if (world.time.timeScale == 0.0f && !run.crashed && !world.Find("Tutorial"))
                shots.Paused(world.time.realtimeSinceStartup);
        }
        shots.AfterTick(world);

        // With --runs: the autopilot plays each run to the end of its tally and restarts it
        // itself; without it, a crashed run gets a moment for its end-of-run save, then the next
        // run starts. Either way until the count is reached.
        const run::GameManager* manager = tracker.current();
        const RunRecord* last = tracker.runs().empty() ? nullptr : &tracker.runs().back();
        if (options.runs > 0 && autopilot) {
            if (tracker.tallied() >= options.runs) break;
            if (last && last->crashed && world.time.time - last->crashedAt >= kAutopilotGiveUpAfter &&
                !world.scenes.loadPending()) {
                world.log.Warning("The autopilot is stuck on the dead screen; restarting the run.");
                world.scenes.LoadScene("Game");
            }
        } else if (options.runs > 0 && last && last->crashed &&
                   world.time.time - last->crashedAt >= kRestartAfter) {
            if (tracker.crashes() >= options.runs) break;
            if (!world.scenes.loadPending()) world.scenes.LoadScene("Game");
        }

        if (!options.quiet && world.time.time >= nextProgress) {
            nextProgress += 10.0;
            if (last && manager) {
                const run::Player* car = manager->playerComponent;
                std::printf("  %6.1f s  run %zu  %8s m  speed %5.1f  coins %4d  %s\n", world.time.time,
                            tracker.runs().size(), platform::GroupedNumber(last->distance).c_str(),
                            car ? car->actualSpeed : 0.0f, last->coins, last->crashed ? "crashed" : "");
            } else {
                std::printf("  %6.1f s  scene %s\n", world.time.time, world.scenes.activeSceneName().c_str());
            }
            std::fflush(stdout);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    shots.Finish(world);

    const ProfileRecord profile = RunTracker::Profile();
    std::printf("Summary: %lld frames, %.1f s of game time in %.2f s (%.0f frames per second)%s\n", frames,
                world.time.time, wall, wall > 0 ? static_cast<double>(frames) / wall : 0.0,
                autopilot
                    ? fmt::format(", {} swipes and {} taps by the autopilot ({} videos watched, {} declined)",
                                  autopilot->swipes(), autopilot->taps(), autopilot->videosWatched(),
                                  autopilot->offersDeclined())
                          .c_str()
                    : "");
    for (std::size_t i = 0; i < tracker.runs().size(); ++i) PrintRun(i, tracker.runs()[i]);
    std::printf("  profile: %s coins, %s sapphires, level %d, rank %d, %d mission points\n",
                platform::GroupedNumber(profile.coins).c_str(),
                platform::GroupedNumber(profile.sapphires).c_str(), profile.level, profile.rank,
                profile.missionPoints);

    if (!options.reportPath.empty()) {
        if (!WriteReport(options.reportPath, tracker.runs(), profile, error)) {
            std::fprintf(stderr, "lanerush: %s\n", error.c_str());
            return 1;
        }
        if (!options.quiet) std::printf("  report written to %s\n", options.reportPath.c_str());
    }
    return shots.failed() > 0 ? 1 : 0;
}

}  // namespace lr::app
