// Latency of one committed write to the profile file, the cost paid on the main thread for
// every coin picked up. Reports the median and the 99th percentile of single writes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/SqliteStore.h"

using namespace lr::platform;

namespace {

struct TempProfile {
    std::filesystem::path dir;
    Log log;
    std::unique_ptr<SqliteStore> store;

    TempProfile() {
        log.echo = false;
        std::string pattern = (std::filesystem::temp_directory_path() / "lanerush-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        std::string whyNot;
        store = SqliteStore::Open((dir / "profile.sqlite3").string(), log, whyNot);
    }
    ~TempProfile() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// Times each iteration's body separately and reports the spread as counters (microseconds).
template <class Body>
void TimeEach(benchmark::State& state, Body&& body) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_SqliteStoreSetInt(benchmark::State& state) {
    TempProfile profile;
    if (!profile.store) {
        state.SkipWithError("cannot open a profile in the temp folder");
        return;
    }
    int coins = 0;
    TimeEach(state, [&] { profile.store->SetInt("coins", ++coins); });
    if (profile.store->GetInt("coins") != coins) state.SkipWithError("the last write is missing");
}

// The save after a mission advances: three entries rewritten as one string.
void BM_SqliteStoreSetStringArray(benchmark::State& state) {
    TempProfile profile;
    if (!profile.store) {
        state.SkipWithError("cannot open a profile in the temp folder");
        return;
    }
    ArrayPrefs prefs(*profile.store, profile.log);
    std::vector<std::string> missions{"0,1,0,20,0,0,100", "3,2,0,5,0,0,250", "7,1,0,1000,0,0,500"};
    int progress = 0;
    TimeEach(state, [&] {
        missions[0] = "0,1,0,20," + std::to_string(++progress % 20) + ",0,100";
        prefs.SetStringArray("missions", missions);
    });
}

}  // namespace

// Enough single writes that the log's periodic checkpoints show in the tail.
BENCHMARK(BM_SqliteStoreSetInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteStoreSetStringArray)->Iterations(20000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
