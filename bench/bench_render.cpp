// Frames per second of the GLES3 renderer at phone resolution in whatever GL the machine has
// (Mesa's software rasteriser on CI), and the draw calls per frame.
//   bench_render [--png=FILE] [--seconds=S] [benchmark flags]
//   bench_render --window [lanerush window options]   shows the measured scene in a window
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/WindowRunner.h"
#include "content/Look.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/core/World.h"

namespace {

// Renders once, counting the allocations of rendering alone (the world's tick is not counted)
// and recording where they come from; returns the allocations of that frame.
struct FrameAllocations {
    long long all = 0;  // the GL driver's included
    long long cpp = 0;  // operator new: ours and the C++ libraries'
};
// The counters cover the whole process, so what other threads allocate during Render counts too.
// Recording walks the stack at each allocation, and callers run this inside their timed loop, so
// frames that allocate also measure slower.
FrameAllocations CountedRender(lr::platform::OffscreenRenderer& renderer, lr::platform::World& world) {
    const long long before = allocations.load(), cppBefore = cppAllocations.load();
    recordAllocationSites = true;
    renderer.Render(world);
    recordAllocationSites = false;
    return {allocations.load() - before, cppAllocations.load() - cppBefore};
}

// Allocation figures of a measured stretch of frames.
struct RenderAllocations {
    long long total = 0, worst = 0, cppTotal = 0, cppWorst = 0;
    // The worst frame is kept beside the total because an average hides a spike: 600 allocations
    // in one of 600 frames average 1.
    void Add(FrameAllocations frame) {
        total += frame.all;
        worst = std::max(worst, frame.all);
        cppTotal += frame.cpp;
        cppWorst = std::max(cppWorst, frame.cpp);
    }
    // Call it after the measuring loop, when the iteration count is final, and only from
    // benchmarks with two arguments, width and height. The lower limit of 1 keeps the divisions
    // defined.
    void Report(benchmark::State& state, const char* what) const {
        state.counters["render_allocs_per_frame"] =
            static_cast<double>(total) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["render_allocs_worst_frame"] = static_cast<double>(worst);
        // Without the driver (Mesa's llvmpipe allocates inside draw calls): what our code does.
        state.counters["render_new_per_frame"] =
            static_cast<double>(cppTotal) /
            static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["render_new_worst_frame"] = static_cast<double>(cppWorst);
        std::fprintf(stderr, "%s at %lldx%lld, %lld frames:\n", what, static_cast<long long>(state.range(0)),
                     static_cast<long long>(state.range(1)), static_cast<long long>(state.iterations()));
        PrintAllocationSites(stderr, 8, static_cast<long>(state.iterations()));
        // Empties the table so the next benchmark in this process does not inherit these counts.
        // PrintAllocationSites has already turned recording off, so no new recording starts
        // meanwhile.
        for (auto& s : alloc_sites::table) s = {};
    }
};

std::string pngPath;
double warmSeconds = 1.0;

// A false result from Init does not stop the constructor: it finishes with ok false and the reason
// in error, so the caller must check ok before drawing. The renderer is declared after the world
// and so is destroyed before it.
struct Scene {
    lr::platform::World world{7};
    lr::platform::OffscreenRenderer renderer;
    bool ok = false;
    std::string error;
    explicit Scene(int w, int h) {
        world.log.echo = false;
        lr::content::look::BuildShowcase(world);
        ok = renderer.Init(w, h, error);
        // Warm: the driver compiles its variants and the caches fill while drawing.
        for (double t = 0; t < warmSeconds; t += 1.0 / 60) {
            world.Tick(1.0f / 60);
            if (ok) {
                renderer.Render(world);
                renderer.Finish();
            }
        }
    }
};

void BM_RenderShowcase(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Scene scene(w, h);
    if (!scene.ok) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RenderAllocations allocs;
    for (auto _ : state) {
        scene.world.Tick(1.0f / 60);
        allocs.Add(CountedRender(scene.renderer, scene.world));
        // Finish is outside CountedRender, so its allocations are left out while its time still
        // counts towards the frame.
        scene.renderer.Finish();
    }
    const auto& s = scene.renderer.stats();
    allocs.Report(state, "showcase");
    // kIsRate divides by the elapsed time, which is wall time because of UseRealTime: 600 frames
    // in 10 seconds give 60.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.meshInstances;
    state.counters["triangles"] = s.triangles;
    state.counters["particles"] = s.particles;
    state.SetLabel(scene.renderer.contextKind());
    if (!pngPath.empty()) {
        std::string err;
        if (!scene.renderer.Capture(scene.world, pngPath, err)) std::fprintf(stderr, "%s\n", err.c_str());
    }
}
// The real game scene driven by the autopilot: road, traffic, pickups and the run screen.
void BM_RenderGameScene(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // The process id in the name keeps benchmarks running side by side from sharing a profile.
    const auto profile =
        std::filesystem::temp_directory_path() / ("lr_bench_render_" + std::to_string(::getpid()));
    lr::app::Options options;
    options.seed = 11;
    options.scene = "game";
    options.autopilot = true;
    options.profilePath = profile.string();
    options.width = w;
    options.height = h;
    lr::app::GameWorld game = lr::app::BuildGameWorld(options);
    game.world->log.echo = false;
    lr::app::Autopilot pilot(*game.world);
    pilot.Attach();
    lr::platform::OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Init(w, h, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // t counts simulated time, not wall time: the default of 1.0 gives about 60 frames, however
    // long they take to draw.
    for (double t = 0; t < warmSeconds; t += 1.0 / 60) {
        game.world->Tick(1.0f / 60);
        renderer.Render(*game.world);
        renderer.Finish();
    }
    // Draw calls can differ from frame to frame as the scene moves, so the highest count is
    // reported beside the last frame's.
    int maxDraws = 0;
    RenderAllocations allocs;
    for (auto _ : state) {
        game.world->Tick(1.0f / 60);
        allocs.Add(CountedRender(renderer, *game.world));
        renderer.Finish();
        maxDraws = std::max(maxDraws, renderer.stats().drawCalls);
    }
    const auto& s = renderer.stats();
    allocs.Report(state, "game scene");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["max_draw_calls"] = maxDraws;
    state.counters["instances"] = s.meshInstances;
    state.counters["triangles"] = s.triangles;
    state.SetLabel(renderer.contextKind());
    if (!pngPath.empty()) {
        // Turns out.png into out_game.png, so the showcase's picture, written to pngPath itself,
        // is not overwritten.
        const std::string path = std::filesystem::path(pngPath).replace_extension("").string() + "_game.png";
        if (!renderer.Capture(*game.world, path, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    // The world goes first, so that it no longer uses the profile when the files are deleted.
    game.world.reset();
    std::filesystem::remove_all(profile);
    // SQLite keeps these beside the database under suffixed names, so remove_all on the profile
    // misses them; removing one that does not exist is no error.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(profile.string() + suffix);
}
BENCHMARK(BM_RenderGameScene)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_RenderShowcase)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
        std::string error;
        auto options = lr::app::ParseOptions(argc - 1, argv + 1, error);
        if (!options) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        return lr::app::RunWindowWith(*options, [](const lr::app::Options& o) {
            auto world = std::make_unique<lr::platform::World>(o.seed.value_or(7));
            world->app.isDebugBuild = o.dev;
            lr::content::look::BuildShowcase(*world);
            return world;
        });
    }
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0)
            pngPath = argv[i] + 6;
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            warmSeconds = std::atof(argv[i] + 10);
        else
            argv[out++] = argv[i];
    }
    argc = out;
    // The first frames at a new size are slow while the driver compiles its variants and its
    // caches fill; Google Benchmark's default half second stops after a handful of them and
    // reports their cost (three times a settled frame's at 1080 x 1920). Two seconds unless
    // asked otherwise.
    bool minTimeGiven = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) minTimeGiven = true;
    std::vector<char*> args(argv, argv + argc);
    static char defaultMinTime[] = "--benchmark_min_time=2";
    if (!minTimeGiven) args.push_back(defaultMinTime);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
