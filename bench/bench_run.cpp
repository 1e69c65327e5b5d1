// The game scene driven by the autopilot for ten minutes of game time on the 60 fps clock:
// frames per wall second, mean and 99th-percentile frame cost, heap allocations per frame once
// warm (after the first 30 s of each run) on average and in the worst frame, the call stacks
// that allocated while warm, and the pools' sizes. A crashed run is restarted
// three seconds after the crash, as a player would; the frames that restart a run (the one that
// loads the scene and the one that starts its objects) are left out of the per-frame figures
// and reported on their own: a dropped frame there is as visible as one in play. The program fails (exit
// status 1) when a warm frame allocated more than --warm-allocation-limit=N times (default 0), so a change
// that brings allocations back into play is caught.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "content/Scenes.h"
#include "heli/ExplosionPool.h"
#include "heli/Helicopter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/ProfileFile.h"
#include "road/MapController.h"
#include "road/MapPool.h"
#include "road/ObjectPool.h"
#include "run/Player.h"

namespace {

using namespace lr;

long worstWarmFrameSeen = 0;
double worstWarmFrameAt = 0;

// Each benchmark iteration builds a new world, attaches the autopilot and ticks until the game
// clock reaches 600 s. One pass of the loop brackets a single Tick with the allocation counter and
// the steady clock, sets aside a frame in which a scene loaded, and then follows the car's state
// to time the restart. Pool sizes are captured a minute into a run and compared at its crash or
// when time runs out. The results leave through state.counters, and the allocating call stacks go
// to stderr.
struct PoolSizes {
    long coins = 0, gems = 0, traffic = 0, cones = 0, boosts = 0, road = 0, rockets = 0, explosions = 0;
};

// A count stays 0 when its owner is not in the scene. A helicopter absent from one snapshot and
// holding 3 rockets in the next therefore reads as a growth of 3.
PoolSizes Sizes(platform::World& world) {
    PoolSizes s;
    if (auto* m = world.FindObjectOfType<road::MapController>(true)) {
        s.coins = static_cast<long>(m->coinsPool->pool.size());
        s.gems = static_cast<long>(m->sapphireGemPool->pool.size());
        s.traffic = static_cast<long>(m->enemiesPool->pool.size());
        s.cones = static_cast<long>(m->conesPool->pool.size());
        s.boosts = static_cast<long>(m->boostsPool->pool.size());
        s.road = static_cast<long>(m->mapPool->pool.size());
    }
    if (auto* h = world.FindObjectOfType<heli::Helicopter>(true))
        s.rockets = static_cast<long>(h->rockets.size());
    if (auto* e = world.FindObjectOfType<heli::ExplosionPool>(true))
        s.explosions = static_cast<long>(e->pool.size());
    return s;
}

// Sums signed differences, so a pool that shrinks offsets one that grows: coins 40 to 46 and cones
// 20 to 18 give 4.
long Growth(const PoolSizes& a, const PoolSizes& b) {
    return (b.coins - a.coins) + (b.traffic - a.traffic) + (b.cones - a.cones) + (b.boosts - a.boosts) +
           (b.gems - a.gems) + (b.road - a.road) + (b.rockets - a.rockets) + (b.explosions - a.explosions);
}

void BM_RunTenMinutes(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr double kGameSeconds = 600;
    constexpr double kWarm = 30;
    const std::string profile = std::filesystem::temp_directory_path() /
                                ("lanerush_bench_run_" + std::to_string(getpid()) + ".sqlite3");
    for (auto _ : state) {
        std::filesystem::remove(profile);
        platform::World world(1);
        world.log.echo = false;
        world.store = platform::OpenProfileStore(profile, world.log);
        content::RegisterScenes(world);
        world.scenes.LoadScene(1);
        world.FlushSceneLoad();
        if (world.scenes.loadPending()) world.FlushSceneLoad();
        app::Autopilot pilot(world);
        pilot.Attach();

        std::vector<double> costs;
        costs.reserve(static_cast<std::size_t>(kGameSeconds * 60) + 16);
        long warmCppAllocations = 0;
        long warmAllocations = 0, warmFrames = 0, crashes = 0, growth = 0, worstAllocations = 0;
        double worstAt = 0;
        double runStart = world.time.time, crashedAt = -1;
        PoolSizes atOneMinute, atEnd;
        bool minuteTaken = false;
        bool warmedUp = false;
        long framesSinceLoad = 0, sceneStarts = 0, sceneStartAllocations = 0;
        std::vector<double> restartCosts, startCosts;
        const auto wallStart = std::chrono::steady_clock::now();
        while (world.time.time < kGameSeconds) {
            const int loads = world.scenes.loadCount();
            const long before = allocations.load(std::memory_order_relaxed);
            const long cppBefore = cppAllocations.load(std::memory_order_relaxed);
            // The frame after a load starts the new scene (its pools are filled then): part of
            // the load, as a player sees it.
            const bool starting = world.scenes.loadCount() > 0 && framesSinceLoad == 0;
            // A frame that will load a scene is not a warm frame either; recording its
            // allocations' call stacks would cost it ten times what the load itself does.
            const bool loading = world.scenes.loadPending();
            const bool warm = !starting && !loading && (warmedUp || world.time.time - runStart > kWarm);
            recordAllocationSites = warm;
            BeginAllocationFrame();
            const auto t0 = std::chrono::steady_clock::now();
            world.Tick(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            const long allocated = allocations.load(std::memory_order_relaxed) - before;
            const long cppAllocated = cppAllocations.load(std::memory_order_relaxed) - cppBefore;
            const double cost = std::chrono::duration<double, std::micro>(t1 - t0).count();
            if (world.scenes.loadCount() != loads) {
                restartCosts.push_back(cost);
                DiscardAllocationFrame();
                runStart = world.time.time;
                crashedAt = -1;
                minuteTaken = false;
                framesSinceLoad = 0;
                continue;
            }
            ++framesSinceLoad;
            if (starting) {
                ++sceneStarts;
                sceneStartAllocations += allocated;
                startCosts.push_back(cost);
                continue;
            }
            costs.push_back(cost);
            if (warm) {
                warmedUp = true;
                warmAllocations += allocated;
                warmCppAllocations += cppAllocated;
                ++warmFrames;
                if (allocated > worstAllocations) {
                    worstAllocations = allocated;
                    worstAt = world.time.time;
                }
            }
            if (!minuteTaken && world.time.time - runStart >= 60) {
                atOneMinute = Sizes(world);
                minuteTaken = true;
            }
            auto* car = world.FindObjectOfType<run::Player>();
            if (car && car->isDead) {
                if (crashedAt < 0) {
                    crashedAt = world.time.time;
                    ++crashes;
                    // Pools of a run that lasted past its first minute must not have grown since.
                    if (minuteTaken) growth += Growth(atOneMinute, Sizes(world));
                    minuteTaken = false;
                } else if (world.time.time - crashedAt >= 3) {
                    world.scenes.LoadScene("Game");
                }
            }
        }
        recordAllocationSites = false;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        atEnd = Sizes(world);

        std::vector<double> sorted = costs;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double c : costs) sum += c;
        state.counters["frames_per_wall_second"] = static_cast<double>(costs.size()) / wall;
        state.counters["mean_frame_us"] = costs.empty() ? 0 : sum / static_cast<double>(costs.size());
        state.counters["p99_frame_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
        const auto mean = [](const std::vector<double>& v) {
            double total = 0;
            for (double c : v) total += c;
            return v.empty() ? 0 : total / static_cast<double>(v.size());
        };
        const auto worst = [](const std::vector<double>& v) {
            return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        };
        // The frame that tears the crashed run down and builds the next, and the one after it
        // that starts the new run's objects.
        state.counters["restart_frame_us"] = mean(restartCosts);
        state.counters["restart_frame_max_us"] = worst(restartCosts);
        state.counters["restart_start_frame_us"] = mean(startCosts);
        state.counters["restart_start_frame_max_us"] = worst(startCosts);
        state.counters["restarts"] = static_cast<double>(restartCosts.size());
        state.counters["allocations_per_warm_frame"] =
            warmFrames ? static_cast<double>(warmAllocations) / static_cast<double>(warmFrames) : 0;
        // operator new alone (what the counter saw before it counted the C libraries too)
        state.counters["new_per_warm_frame"] =
            warmFrames ? static_cast<double>(warmCppAllocations) / static_cast<double>(warmFrames) : 0;
        state.counters["worst_warm_frame_allocations"] = static_cast<double>(worstAllocations);
        if (worstAllocations > worstWarmFrameSeen) {
            worstWarmFrameSeen = worstAllocations;
            worstWarmFrameAt = worstAt;
        }
        state.counters["worst_warm_frame_at_s"] = worstAt;
        state.counters["scene_start_allocations"] =
            sceneStarts ? static_cast<double>(sceneStartAllocations) / static_cast<double>(sceneStarts) : 0;
        state.counters["crashes"] = static_cast<double>(crashes);
        state.counters["swipes"] = pilot.swipes();
        state.counters["pool_coins"] = static_cast<double>(atEnd.coins);
        state.counters["pool_traffic"] = static_cast<double>(atEnd.traffic);
        state.counters["pool_cones"] = static_cast<double>(atEnd.cones);
        state.counters["pool_boosts"] = static_cast<double>(atEnd.boosts);
        state.counters["pool_gems"] = static_cast<double>(atEnd.gems);
        state.counters["pool_road"] = static_cast<double>(atEnd.road);
        state.counters["pool_rockets"] = static_cast<double>(atEnd.rockets);
        state.counters["pool_explosions"] = static_cast<double>(atEnd.explosions);
        if (minuteTaken) growth += Growth(atOneMinute, atEnd);
        state.counters["pool_growth_after_one_minute"] = static_cast<double>(growth);
        PrintAllocationSites(stderr, 24, warmFrames);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(profile + suffix);
}
BENCHMARK(BM_RunTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    long limit = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string flag = "--warm-allocation-limit=";
        if (arg.rfind(flag, 0) == 0) {
            char* end = nullptr;
            limit = std::strtol(arg.c_str() + flag.size(), &end, 10);
            if (end == arg.c_str() + flag.size() || *end != '\0' || limit < 0) {
                std::fprintf(stderr, "bench_run: %s: expected a count of 0 or more\n", arg.c_str());
                return 2;
            }
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (worstWarmFrameSeen > limit) {
        std::fprintf(stderr,
                     "bench_run: a warm frame allocated %ld times (at %.1f s of game time), over the "
                     "limit of %ld; the sites are listed above\n",
                     worstWarmFrameSeen, worstWarmFrameAt, limit);
        return 1;
    }
    return 0;
}
