// Start-up cost of the synthesized sounds: each effect and song rendered from scratch, and the
// whole library as the game builds it at boot.
#include <benchmark/benchmark.h>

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
    state.counters["samples"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kAvgIterations);
}

const int registered = [] {
    for (const auto& n : lr::content::SynthesizedNames())
        benchmark::RegisterBenchmark(("Render/" + n).c_str(), BM_RenderOne, n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderEverything", BM_RenderEverything)->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
