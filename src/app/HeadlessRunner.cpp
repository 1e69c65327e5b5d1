#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Ghosts.h"
#include "app/InputScript.h"
#include "app/Report.h"
#include "app/Runners.h"
#include "app/Screenshots.h"
#include "app/StartUp.h"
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
constexpr double kRestartAfter = RunTracker::kSettleSeconds;
// The autopilot restarts by itself once the tally is over; a run still on its dead screen this
// long after the crash is restarted for it, so a batch never hangs on one screen.
constexpr double kAutopilotGiveUpAfter = 300.0;
// Game time standing still this long (seconds of the virtual real clock) ends a batch: the game
// is paused, or the tutorial waits for a touch that nothing will give.
constexpr double kStillLimit = 60.0;
// With --runs, this much game time without a run starting, moving, crashing or finishing its
// tally ends the batch: nothing is playing (a menu nobody taps, a dead screen nobody leaves).
// Longer than the autopilot's own patience with a dead screen.
constexpr double kIdleLimit = 360.0;
// --runs without --seconds or --frames is also bounded in game time, by this much per run asked
// for: a road the bot never crashes on (a tuning without traffic) must not keep a batch, or a
// balance study waiting on it, playing for ever. Ten times an expert's longest runs.
constexpr double kSecondsPerRunBound = 600.0;

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "lanerush: %s\n", message.c_str());
    return code;
}

// One headless batch: the frames played on the virtual clock, with the moments screenshots
// wait for, the restarts of --runs, the progress lines and the limits that end it.
class Batch {
public:
    Batch(const Options& options, platform::World& world, Autopilot* autopilot, Screenshots& shots)
        : options(options), world(world), autopilot(autopilot), shots(shots) {
        const bool limited = options.frames >= 0 || options.seconds >= 0 || options.runs > 0;
        seconds = options.seconds >= 0 ? options.seconds : (limited ? -1 : kDefaultSeconds);
        if (options.runs > 0 && options.seconds < 0 && options.frames < 0) {
            seconds = kSecondsPerRunBound * options.runs;
            runsBoundByTime = true;
        }
        // A "pause+S" screenshot counts real seconds while time stands still: wait for it.
        for (const ScreenshotRequest& shot : options.screenshots)
            if (shot.event == "pause") stillLimit = std::max(stillLimit, shot.time + 5.0);
    }

    // The seconds of game time the batch stops at (negative: no time limit).
    double timeLimit() const { return seconds; }
    // The batch of --runs alone ended at its game-time bound before all its runs were played.
    bool stoppedByRunsBound() const {
        return runsBoundByTime && !runsDone && world.time.time >= seconds - 1e-9;
    }

    void Play() {
        while (!LimitReached()) {
            world.Tick(kFrame);
            ++frameCount;
            tracker.Observe(world);
            NoteMoments();
            shots.AfterTick(world);
            if (RunsDone()) {
                runsDone = true;
                break;
            }
            KeepRunsComing();
            if (!options.quiet) PrintProgress();
        }
    }

    long long frames() const { return frameCount; }
    const RunTracker& runs() const { return tracker; }
    // Why the batch stopped before its limit (empty when it reached it or the game quit).
    const std::string& stuck() const { return stuckReason; }

private:
    bool LimitReached() {
        if (options.frames >= 0 && frameCount >= options.frames) return true;
        if (seconds >= 0 && world.time.time >= seconds - 1e-9) return true;
        if (world.app.quitRequested()) return true;
        return Stalled();
    }

    // A batch nobody plays must still end, and say why.
    bool Stalled() {
        const double now = world.time.realtimeSinceStartup;
        if (world.time.time > lastGameTime) {
            lastGameTime = world.time.time;
            stillSince = now;
        } else if (now - stillSince >= stillLimit) {
            const char* why = world.Find("Tutorial")         ? "the first run's tutorial waits for a touch"
                              : world.time.timeScale == 0.0f ? "the game is paused"
                                                             : "nothing moves the game on";
            stuckReason = fmt::format("game time stood still for {:.0f} s at {:.1f} s: {}", now - stillSince,
                                      world.time.time, why);
            return true;
        }
        if (options.runs <= 0) return false;
        const RunRecord* last = tracker.runs().empty() ? nullptr : &tracker.runs().back();
        const Progress progress{tracker.runs().size(), tracker.crashes(), tracker.tallied(),
                                last ? last->distance : 0};
        if (progress != lastProgress) {
            lastProgress = progress;
            progressAt = world.time.time;
        } else if (world.time.time - progressAt >= kIdleLimit) {
            stuckReason = fmt::format(
                "nothing progressed for {:.0f} s of game time in the scene {}: no run is being played "
                "({} of {} runs done)",
                world.time.time - progressAt, world.scenes.activeSceneName(),
                autopilot ? tracker.tallied() : tracker.crashes(), options.runs);
            return true;
        }
        return false;
    }

    // The moments of the current run that screenshots can be timed from.
    void NoteMoments() {
        if (tracker.runs().empty()) return;
        const RunRecord& run = tracker.runs().back();
        using history::HeliReached;
        if (history::Met(run.helicopter)) shots.Event("warning", world.time.time);
        if (run.helicopter == HeliReached::Attack || run.helicopter == HeliReached::Survived)
            shots.Event("attack", world.time.time);
        if (run.crashed) shots.Event("crash", run.crashedAt);
        // The first run's tutorial also holds time at 0; only a pause of the run counts.
        if (world.time.timeScale == 0.0f && !run.crashed && !world.Find("Tutorial"))
            shots.Paused(world.time.realtimeSinceStartup);
    }

    bool RunsDone() const { return tracker.Played(options.runs, autopilot != nullptr, world.time.time); }

    // With --runs: the autopilot plays each run to the end of its tally and restarts it itself;
    // without it, a crashed run gets a moment for its end-of-run save, then the next run starts.
    void KeepRunsComing() {
        if (options.runs <= 0 || tracker.runs().empty()) return;
        const RunRecord& last = tracker.runs().back();
        if (!last.crashed || world.scenes.loadPending()) return;
        const double sinceCrash = world.time.time - last.crashedAt;
        if (autopilot) {
            if (sinceCrash >= kAutopilotGiveUpAfter) {
                world.log.Warning("The autopilot is stuck on the dead screen; restarting the run.");
                world.scenes.LoadScene("Game");
            }
        } else if (sinceCrash >= kRestartAfter) {
            world.scenes.LoadScene("Game");
        }
    }

    void PrintProgress() {
        if (world.time.time < nextProgress) return;
        nextProgress += 10.0;
        const run::GameManager* manager = tracker.current();
        if (!tracker.runs().empty() && manager) {
            const RunRecord& last = tracker.runs().back();
            const run::Player* car = manager->playerComponent;
            std::printf("  %6.1f s  run %zu  %8s m  speed %5.1f  coins %4d  %s\n", world.time.time,
                        tracker.runs().size(), platform::GroupedNumber(last.distance).c_str(),
                        car ? car->actualSpeed : 0.0f, last.coins, last.crashed ? "crashed" : "");
        } else {
            std::printf("  %6.1f s  scene %s\n", world.time.time, world.scenes.activeSceneName().c_str());
        }
        std::fflush(stdout);
    }

    const Options& options;
    platform::World& world;
    Autopilot* autopilot;
    Screenshots& shots;
    RunTracker tracker;
    double seconds = -1;
    bool runsBoundByTime = false;
    bool runsDone = false;
    double nextProgress = 10.0;
    long long frameCount = 0;

    struct Progress {
        std::size_t runs = 0;
        int crashes = 0, tallied = 0, distance = 0;
        bool operator==(const Progress&) const = default;
    };
    double stillLimit = kStillLimit;
    double lastGameTime = 0, stillSince = 0;
    Progress lastProgress;
    double progressAt = 0;
    std::string stuckReason;
};

void PrintRun(std::size_t index, const RunRecord& r) {
    std::printf("  run %zu: %s m, %s coins, %d sapphires, %d boosts, %d cones, %s, helicopter: %s", index + 1,
                platform::GroupedNumber(r.distance).c_str(), platform::GroupedNumber(r.coins).c_str(),
                r.sapphires, r.boosts, r.cones,
                r.crashed ? fmt::format("crashed at {:.1f} s", r.crashedAt).c_str() : "still driving",
                std::string(history::Text(r.helicopter)).c_str());
    if (r.tallied)
        std::printf(", %s experience, then level %d rank %d", platform::GroupedNumber(r.experience).c_str(),
                    r.level, r.rank);
    std::printf("\n");
}

void PrintSummary(const Batch& batch, const platform::World& world, double wall, const Autopilot* autopilot,
                  const ProfileRecord& profile) {
    std::printf(
        "Summary: %lld frames, %.1f s of game time in %.2f s (%.0f frames per second)%s\n", batch.frames(),
        world.time.time, wall, wall > 0 ? static_cast<double>(batch.frames()) / wall : 0.0,
        autopilot ? fmt::format(
                        ", {} swipes and {} taps by the autopilot ({} videos watched, {} declined){}{}",
                        autopilot->swipes(), autopilot->taps(), autopilot->videosWatched(),
                        autopilot->offersDeclined(),
                        autopilot->skill() < 1
                            ? fmt::format(", skill {:g}: {} swipes missed, {} wrong ways", autopilot->skill(),
                                          autopilot->missedSwipes(), autopilot->wrongChoices())
                            : "",
                        autopilot->shopping() ? fmt::format(", {} purchases", autopilot->purchases()) : "")
                        .c_str()
                  : "");
    const auto& runs = batch.runs().runs();
    for (std::size_t i = 0; i < runs.size(); ++i) PrintRun(i, runs[i]);
    std::printf("  profile: %s coins, %s sapphires, level %d, rank %d, %d mission points\n",
                platform::GroupedNumber(profile.coins).c_str(),
                platform::GroupedNumber(profile.sapphires).c_str(), profile.level, profile.rank,
                profile.missionPoints);
}

}  // namespace

int RunHeadless(const Options& options) {
    std::string error;
    if (!CheckOutputPaths(options, error)) return Fail(error, 2);
    // Every data file is read before the world is built, so a broken one stops the program
    // with its message instead of a game missing its catalogue.
    if (!LoadGameData(error)) return Fail(error, 2);

    std::optional<InputScript> script;
    if (!options.inputScript.empty()) {
        script = InputScript::Load(options.inputScript, error);
        if (!script) return Fail(error, 2);
    }

    auto ghost = LoadGhostOption(options, error);
    if (!ghost && !error.empty()) return Fail(error, 2);

    GameWorld game = BuildGameWorld(options, std::move(ghost));
    if (const std::string problem = AudioOutProblem(options, game); !problem.empty()) return Fail(problem, 1);
    platform::World& world = *game.world;
    world.log.echoInfo = !options.quiet;
    std::unique_ptr<Autopilot> autopilot;
    if (options.autopilot) {
        autopilot =
            std::make_unique<Autopilot>(world, game.seed, options.autopilotSkill, options.autopilotShop);
        autopilot->Attach();
    }
    if (script) script->Attach(world.input);

    Screenshots shots(options);
    Batch batch(options, world, autopilot.get(), shots);
    if (!options.quiet)
        std::printf("Lane Rush headless: seed %llu, %s%s\n", game.seed,
                    options.frames >= 0 ? fmt::format("{} frames", options.frames).c_str()
                                        : fmt::format("{:.0f} s of game time", batch.timeLimit()).c_str(),
                    options.autopilot ? ", autopilot" : (script ? ", input script" : ""));

    const auto wallStart = std::chrono::steady_clock::now();
    batch.Play();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    shots.Finish(world);
    FinishAudioOut(game);

    const ProfileRecord profile = RunTracker::Profile();
    if (!batch.stuck().empty()) std::fprintf(stderr, "lanerush: stopped early: %s\n", batch.stuck().c_str());
    if (batch.stoppedByRunsBound())
        std::fprintf(
            stderr,
            "lanerush: the batch's bound of %.0f s of game time (%.0f s a run) came first: %d of %d runs "
            "finished\n",
            batch.timeLimit(), kSecondsPerRunBound,
            autopilot ? batch.runs().tallied() : batch.runs().crashes(), options.runs);
    PrintSummary(batch, world, wall, autopilot.get(), profile);

    if (!options.reportPath.empty()) {
        if (!WriteReport(options.reportPath, batch.runs().runs(), profile, error)) return Fail(error, 1);
        if (!options.quiet) std::printf("  report written to %s\n", options.reportPath.c_str());
    }
    if (const std::string problem = AudioOutProblem(options, game); !problem.empty()) return Fail(problem, 1);
    if (!batch.stuck().empty()) return 1;
    if (shots.failed() > 0)
        return Fail(fmt::format("{} of the screenshots could not be written", shots.failed()), 1);
    return 0;
}

}  // namespace lr::app
