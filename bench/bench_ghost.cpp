// What racing a ghost costs: the ghost's own work each frame (its place looked up along the
// recording), a whole game frame with and without a ghost on the same road, and the one-time
// replay that turns a recorded run into a ghost.
//
//   build/release/bench/bench_ghost
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Ghosts.h"
#include "app/StartUp.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/replay/Replay.h"

using namespace lr;

namespace {

constexpr const char* kDay = "2026-05-01";

std::string Scratch(const std::string& name) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("lanerush-bench-ghost-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::filesystem::remove(path);
    return path;
}

app::Options DailyOptions(const std::string& file, unsigned long long seed) {
    app::Options o;
    o.profilePath = Scratch(file);
    o.seed = seed;
    o.daily = kDay;
    o.headless = o.autopilot = o.quiet = true;
    o.adsMode = "off";
    return o;
}

// A daily run of the autopilot at its best, up to its save: the recording the ghosts are made of.
const std::string& RecordedReplay() {
    static const std::string bytes = [] {
        app::GameWorld game = app::BuildGameWorld(DailyOptions("recorded.sqlite3", 3));
        platform::World& world = *game.world;
        world.log.echo = world.log.echoInfo = false;
        app::Autopilot bot(world, game.seed);
        bot.Attach();
        auto* log = world.GetSystem<history::RunLog>();
        while (!log->lastRun && world.time.time < 600.0) world.Tick(1.0f / 60.0f);
        return log->lastRun ? log->lastRun->replay : std::string();
    }();
    return bytes;
}

std::shared_ptr<const history::GhostPath> MakeGhost() {
    std::string error;
    auto replay = platform::Replay::Decode(RecordedReplay(), error);
    return replay ? app::GhostFromReplay(*replay, error) : nullptr;
}

// The ghost's frame: one look-up along the recording, a step or two from the last one.
void BM_GhostLookUp(benchmark::State& state) {
    const auto ghost = MakeGhost();
    if (!ghost) return state.SkipWithError("no ghost");
    std::size_t cursor = 0;
    double t = 0;
    const double end = ghost->samples.back().time;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        if (t > end) t = 0;
        benchmark::DoNotOptimize(ghost->At(t, cursor));
    }
    state.counters["samples"] = static_cast<double>(ghost->samples.size());
}

// A game frame of the road (simulation, no drawing) with the ghost and without: the same seed
// drives the same frames, so the difference is the ghost's.
void BM_GameFrame(benchmark::State& state) {
    const bool withGhost = state.range(0) != 0;
    auto ghost = withGhost ? MakeGhost() : nullptr;
    if (withGhost && !ghost) return state.SkipWithError("no ghost");
    app::GameWorld game =
        app::BuildGameWorld(DailyOptions(withGhost ? "with.sqlite3" : "without.sqlite3", 9), ghost);
    platform::World& world = *game.world;
    world.log.echo = world.log.echoInfo = false;
    app::Autopilot bot(world, game.seed);
    bot.Attach();
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    // The bot restarts the road after each crash, as a player racing the ghost again would.
    const long before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["ghost"] = world.Find("Ghost") ? 1 : 0;
    // The same with and without a ghost: it takes nothing from the heap (restarts included).
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before) /
        static_cast<double>(state.iterations());
}

// Making the ghost: the recorded run played through once, before the race starts.
void BM_MakeGhost(benchmark::State& state) {
    std::string error;
    auto replay = platform::Replay::Decode(RecordedReplay(), error);
    if (!replay) return state.SkipWithError(error.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(app::GhostFromReplay(*replay, error));
    state.counters["run_seconds"] = replay->seconds();
}

}  // namespace

BENCHMARK(BM_GhostLookUp)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeGhost)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::string error;
    if (!app::LoadGameData(error)) {
        std::fprintf(stderr, "bench_ghost: %s\n", error.c_str());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
