// Start-up cost of the synthesized sounds: each effect and song rendered from scratch, and the
// whole library as the game builds it at boot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <future>
#include <vector>

#include "content/SoundLibrary.h"

namespace {

void BM_RenderOne(benchmark::State& state, std::string name) {
    for (auto _ : state) {
        auto clip = lr::content::RenderSynthesized(name);
        benchmark::DoNotOptimize(clip.samples.data());
    }
}

void BM_RenderEverything(benchmark::State& state) {
    const auto names = lr::content::SynthesizedNames();
    std::size_t samples = 0;
    for (auto _ : state) {
        for (const auto& n : names) {
            auto clip = lr::content::RenderSynthesized(n);
            samples += clip.samples.size();
            benchmark::DoNotOptimize(clip.samples.data());
        }
    }
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kAvgIterations);
}

// As the game boots: the songs on worker threads while the effects render on the caller.
void BM_BootWallTime(benchmark::State& state) {
    const auto songs = lr::content::SynthesizedSongNames();
    const auto names = lr::content::SynthesizedNames();
    for (auto _ : state) {
        std::vector<std::future<lr::platform::SoundClip>> jobs;
        for (const auto& s : songs)
            jobs.push_back(std::async(std::launch::async, [s] { return lr::content::RenderSynthesized(s); }));
        for (const auto& n : names)
            if (std::find(songs.begin(), songs.end(), n) == songs.end())
                benchmark::DoNotOptimize(lr::content::RenderSynthesized(n).samples.data());
        for (auto& j : jobs) benchmark::DoNotOptimize(j.get().samples.data());
    }
}

const int registered = [] {
    for (const auto& n : lr::content::SynthesizedNames())
        benchmark::RegisterBenchmark(("Render/" + n).c_str(), BM_RenderOne, n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderEverything", BM_RenderEverything)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BootWallTime", BM_BootWallTime)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
