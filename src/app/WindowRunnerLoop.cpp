/*
 * Drives a game world in a real window, one pass of the loop per frame: pump events, tick by the
 * measured time, draw, present, then test the reasons to stop. When a tick leaves a watch request
 * in the run log, control passes to a nested loop that plays the recorded run in the same window
 * and renderer while the game's world stands unticked. The stall check ends bounded runs whose
 * game time no longer moves, and its reason turns into a failing exit code. Screenshots, the
 * report and the caller's finish step follow the loop, while the world still exists.
 */
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/ReplayWorld.h"
#include "app/Report.h"
#include "app/Screenshots.h"
#include "app/WindowRunner.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "menu/Comfort.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/replay/Replay.h"
#include "profile/GlobalController.h"

#ifdef LR_HAVE_WINDOW
#include "platform/backends/sdl/GameWindow.h"
#include "platform/backends/sdl/GlRenderer.h"
#include "platform/backends/sdl/ImGuiOverlay.h"
#endif
#ifdef LR_HAVE_OPENAL
#include "platform/backends/openal/OpenAlMixer.h"
#endif

namespace lr::app {

// Either limit arms the guard. A frame limit (options.frames) does not, as it counts drawn frames
// and is reached even when game time stands still.
StallGuard::StallGuard(const Options& options) : bounded(options.seconds > 0 || options.runs > 0) {}

// Remembers the highest game time seen and the real time at which it was seen; the difference
// between that and now is how long the game has stood still. It has to be called regularly, since
// movement is noticed only by comparing two calls.
std::string StallGuard::Check(const platform::World& world) {
    if (!bounded) return {};
    const double now = world.time.realtimeSinceStartup;
    // The first call only sets the baseline. After that a step forward restarts the wait: if game
    // time last moved at real second 100, the answer is empty at 159.9 and a reason at 160.
    if (!started || world.time.time > lastGameTime) {
        started = true;
        lastGameTime = world.time.time;
        stillSince = now;
        return {};
    }
    if (now - stillSince < kStillLimit) return {};
    // The order decides the wording: with a tutorial present and the time scale at 0, the tutorial
    // is named, not the pause.
    const char* why = world.Find("Tutorial")         ? "the first run's tutorial waits for a touch"
                      : world.time.timeScale == 0.0f ? "the game is paused"
                                                     : "nothing moves the game on";
    return fmt::format("game time stood still for {:.0f} s at {:.1f} s: {}", now - stillSince,
                       world.time.time, why);
}

#ifdef LR_HAVE_WINDOW

namespace {

// Plays a run of the history back in the window until it ends or the player touches the
// screen (or presses a key or a pad's button); the game's own world waits meanwhile. False when the window
// closed.
bool WatchReplay(platform::World& game, std::int64_t id, platform::GameWindow& window,
                 platform::GlRenderer& renderer) {
    platform::ProfileTables* tables = game.store ? game.store->Tables() : nullptr;
    // True means the window is still open, not that a replay was shown. Each failure here returns
    // it, so the caller's loop carries on with the game.
    if (!tables) return true;
    const auto row = history::RunHistory(*tables).ById(id, true);
    std::string error = "the run has no replay";
    auto replay = row && !row->replay.empty() ? platform::Replay::Decode(row->replay, error) : std::nullopt;
    if (!replay) {
        game.log.Error("Cannot watch run " + std::to_string(id) + ": " + error);
        return true;
    }
    // The run is heard as it was played, on a device of its own, while the game's own sound
    // (the menu's music) is held silent.
    ReplayWorld::MixerFactory sound;
#ifdef LR_HAVE_OPENAL
    auto* gameSound = game.GetSystem<platform::OpenAlMixer>();
    if (gameSound && gameSound->hasOutput()) {
        gameSound->SetMuted(true);
        sound = [](platform::Log& log) {
            return std::make_unique<platform::OpenAlMixer>(log, std::string());
        };
    }
#endif
    bool open = true;
    {
        // The enclosing block destroys the watched world before the game's mixer is unmuted below.
        // A failed Create also falls through to that point, so the game does not stay silent.
        auto watched = ReplayWorld::Create(std::move(*replay), error, sound);
        if (!watched) game.log.Error("Cannot watch run " + std::to_string(id) + ": " + error);
        std::vector<platform::InputEvent> pressed;
        // Heard through the player's mono switch of today, not the one the run was played with.
        const bool mono = platform::MixerOf(game).mono();
        while (watched) {
            platform::MixerOf(watched->world()).SetMono(mono);
            if (!watched->Step()) break;
            platform::World& w = watched->world();
            // Pumping may write the window's size into the input; the recorded size is put back so
            // that the replay's layout and taps still match.
            const int width = w.input.screenWidth, height = w.input.screenHeight;
            // Collects what the player does during this pump only. The pointer is cleared right
            // after, because it refers to a local vector.
            w.input.recording = &pressed;
            open = window.PumpEvents(w);
            w.input.recording = nullptr;
            w.input.screenWidth = width;
            w.input.screenHeight = height;
            bool leave = !open;
            for (const auto& e : pressed)
                if (e.kind == platform::InputEvent::Kind::TouchPress ||
                    e.kind == platform::InputEvent::Kind::KeyPress ||
                    e.kind == platform::InputEvent::Kind::PadPress)
                    leave = true;
            pressed.clear();
            if (leave) break;
            renderer.Render(w, window.drawableWidth(), window.drawableHeight());
            window.Present();
        }
    }
#ifdef LR_HAVE_OPENAL
    if (gameSound) gameSound->SetMuted(false);
#endif
    // Events went to the watched world meanwhile, so a key held when the replay began may have
    // come up without the game noticing.
    game.input.ReleaseAll();
    return open;
}

}  // namespace

int RunWindowWith(const Options& options, const WorldFactory& makeWorld, const WorldFinish& finish) {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<platform::World> world = makeWorld(options);
    if (!world) return 1;

    // Locals are destroyed in reverse order: overlay, renderer and window go before the world,
    // which is why the world's pointers to them are cleared after the loop.
    platform::GameWindow window;
    platform::WindowConfig config;
    config.title = "Lane Rush";
    config.width = options.width;
    config.height = options.height;
    std::string error;
    if (!window.Open(config, error)) {
        std::fprintf(stderr, "lanerush: cannot open the window: %s\n(try --headless)\n", error.c_str());
        return 1;
    }
    platform::GlRenderer renderer;
    if (!renderer.Init(error)) {
        std::fprintf(stderr, "lanerush: the renderer did not start: %s\n", error.c_str());
        return 1;
    }
    platform::ImGuiOverlay overlay;
    if (options.dev) {
        if (overlay.Init(window.handle(), window.glContext(), error)) {
            // Both pointers are set together, and window.overlay then tells the loop whether to
            // draw the overlay. A failed start is only logged.
            world->debugGui = &overlay;
            window.overlay = &overlay;
        } else {
            world->log.Warning("Debug overlay: " + error);
        }
    }
    world->app.openUrlHandler = [](const std::string& url) { platform::GameWindow::OpenUrl(url); };
    platform::World* w = world.get();
    world->app.vibrateHandler = [&renderer, w] {
        // A desktop has no motor: the picture shakes instead, unless the player asked for
        // reduced motion.
        if (!menu::ReducedMotion(*w)) renderer.Shake(0.3f);
        w->log.Info("Vibrate");
    };

    Screenshots shots(options);
    // For --runs (a window stops after them as a headless batch does) and --report.
    RunTracker played;
    const bool tracking = options.runs > 0 || !options.reportPath.empty();
    StallGuard stall(options);
    std::string stuck;
    const auto started = Clock::now();
    auto last = started;
    long long frames = 0;
    while (window.PumpEvents(*world)) {
        const auto now = Clock::now();
        // Whole microseconds: the run's replay stores exactly the time the world ticked with.
        const float dt = platform::MicrosecondFrameTime(std::chrono::duration<double>(now - last).count());
        last = now;
        if (window.overlay) overlay.NewFrame();
        world->Tick(dt);
        if (auto* runs = world->GetSystem<history::RunLog>(); runs && runs->watchRequest) {
            const std::int64_t id = runs->watchRequest;
            // Cleared before playing, or the next tick would start the same run again.
            runs->watchRequest = 0;
            if (!WatchReplay(*world, id, window, renderer)) break;
            // Without this a replay of 90 s would be measured as one 90 s frame of the game.
            last = Clock::now();
            continue;
        }
        const int dw = window.drawableWidth(), dh = window.drawableHeight();
        renderer.Render(*world, dw, dh);
        if (window.overlay) overlay.Render(dw, dh);
        // The picture as the window shows it, overlay included.
        shots.AfterFrame(*world, [&](std::vector<std::uint8_t>& px, int& pw, int& ph) {
            // Read before Present, since OpenGL leaves the back buffer undefined after a swap.
            window.ReadPixels(px);
            pw = dw;
            ph = dh;
        });
        window.Present();
        ++frames;
        // The stop tests come after Present, so the last frame is shown and counted: a limit of 1
        // draws exactly one frame.
        if (world->app.quitRequested()) break;
        if (options.frames > 0 && frames >= options.frames) break;
        if (options.seconds > 0 && world->time.time >= options.seconds) break;
        if (tracking) played.Observe(*world);
        if (options.runs > 0 && played.Played(options.runs, options.autopilot, world->time.time)) break;
        // Tested last, so a run that reaches its own end in this frame is not reported as stalled.
        if (stuck = stall.Check(*world); !stuck.empty()) break;
        if (const int fps = world->app.targetFrameRate; fps > 0) {
            // Counted from the frame's start, so the work is included: at 60 fps, 5 ms of work
            // leaves about 11.7 ms of sleep. A late frame does not sleep at all.
            const auto frameEnd =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(frameEnd);
        }
    }
    shots.Finish(*world);
    if (!stuck.empty()) std::fprintf(stderr, "lanerush: stopped early: %s\n", stuck.c_str());
    // Includes time spent watching replays, whose frames are not counted, so the printed rate
    // drops after one.
    const double real = std::chrono::duration<double>(Clock::now() - started).count();
    if (!options.quiet)
        std::printf("%lld frames in %.1f s (%.1f fps), game time %.1f s\n", frames, real,
                    real > 0 ? static_cast<double>(frames) / real : 0.0, world->time.time);
    world->debugGui = nullptr;
    world->input.rumble = nullptr;  // the pads close with the window
    int reportFailed = 0;
    if (!options.reportPath.empty()) {
        // While the world stands: the profile is read from its global state.
        if (WriteReport(options.reportPath, played.runs(), RunTracker::Profile(), error)) {
            if (!options.quiet) std::printf("report written to %s\n", options.reportPath.c_str());
        } else {
            std::fprintf(stderr, "lanerush: %s\n", error.c_str());
            reportFailed = 1;
        }
    }
    const int finished = finish ? finish(*world) : 0;
    // A failure of the loop's own output, or a stall, outranks the caller's code: if finish
    // returns 3, the exit code is 3 normally but 1 when a screenshot failed.
    return shots.failed() > 0 || reportFailed || !stuck.empty() ? 1 : finished;
}

#else

// Keeps the same signature for builds without a window; makeWorld is not called, so no world is
// built.
int RunWindowWith(const Options&, const WorldFactory&, const WorldFinish&) {
    std::fprintf(stderr, "lanerush: this build has no window; run with --headless\n");
    return 1;
}

#endif

}  // namespace lr::app
