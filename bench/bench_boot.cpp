// Boot to the first frame of the game scene, as a fresh process sees it: the game data read,
// the world and its scenes built, the first frame ticked. Wall time and the CPU time of the
// whole process (every thread) up to that frame, then how long until every sound of the
// catalogue has its clip. Run it as its own process each time: the sound library is built once
// per process, so only the first measurement of a process is a cold boot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/GameWorld.h"
#include "audio/AudioManager.h"
#include "platform/core/World.h"

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool EverySoundHasItsClip(lr::platform::World& world) {
    auto* audio = world.FindObjectOfType<lr::audio::AudioManager>(true);
    if (!audio) return false;
    for (const auto& sound : audio->sounds)
        if (!sound.clip) return false;
    return true;
}

void BM_BootToFirstFrame(benchmark::State& state) {
    const auto profile =
        std::filesystem::temp_directory_path() / ("lr_bench_boot_" + std::to_string(::getpid()));
    for (auto _ : state) {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        lr::app::Options options;
        options.seed = 5;
        options.headless = true;
        options.scene = "game";
        options.profilePath = profile.string();
        lr::app::GameWorld game = lr::app::BuildGameWorld(options);
        game.world->log.echo = false;
        game.world->Tick(1.0f / 60);
        const double cpu1 = CpuSeconds();
        const auto wall1 = std::chrono::steady_clock::now();
        int frames = 1;
        while (!EverySoundHasItsClip(*game.world) &&
               std::chrono::steady_clock::now() - wall1 < std::chrono::seconds(20)) {
            game.world->Tick(1.0f / 60);
            ++frames;
        }
        const auto wall2 = std::chrono::steady_clock::now();
        const double cpu2 = CpuSeconds();
        using ms = std::chrono::duration<double, std::milli>;
        state.counters["first_frame_wall_ms"] = ms(wall1 - wall0).count();
        state.counters["first_frame_cpu_ms"] = (cpu1 - cpu0) * 1000;
        state.counters["all_sounds_wall_ms"] = ms(wall2 - wall0).count();
        state.counters["all_sounds_cpu_ms"] = (cpu2 - cpu0) * 1000;
        state.counters["frames_until_all_sounds"] = frames;
        game.world.reset();
    }
    std::filesystem::remove_all(profile);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(profile.string() + suffix);
}
BENCHMARK(BM_BootToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
