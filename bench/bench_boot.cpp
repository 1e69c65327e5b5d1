// Boot to the first frame, as a fresh process sees it: the game data read, the world and its
// scenes built, the first frame ticked. Wall time and the CPU time of the whole process (every
// thread) up to that frame, then how long until every sound of the catalogue has its clip.
//   BM_BootFirstLaunch       no profile yet: it is created, and the game scene is the first
//   BM_BootReturningPlayer   a profile that has played before: it is read, the menu is first
// --lang=CODE boots in that language, as the game's --lang does; without it the language comes
// from the environment (LANG=C: English), so each language's cost can be set side by side.
// Only the first boot of a process is cold (the sound library is built once per process), so
// without a --benchmark_filter the program runs each case in a process of its own; the returning
// player's profile is written by yet another process before its launch is measured.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "audio/AudioManager.h"
#include "content/SoundLibrary.h"
#include "platform/core/World.h"

namespace {

std::string language;  // --lang=CODE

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

// Runs this program again with these arguments and waits; its exit status, or -1.
int RunSelf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    static char self[] = "/proc/self/exe";
    argv.push_back(self);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path ProfileOf(const char* what) {
    return std::filesystem::temp_directory_path() /
           ("lr_bench_boot_" + std::string(what) + "_" + std::to_string(::getpid()));
}

void RemoveProfile(const std::filesystem::path& profile) {
    std::filesystem::remove(profile);
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(profile.string() + suffix);
}

void MeasureBoot(benchmark::State& state, const std::filesystem::path& profile, const std::string& scene) {
    for (auto _ : state) {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        lr::app::Options options;
        options.seed = 5;
        options.headless = true;
        options.scene = scene;
        options.profilePath = profile.string();
        options.language = language;
        lr::app::GameWorld game = lr::app::BuildGameWorld(options);
        game.world->log.echo = false;
        const auto built = std::chrono::steady_clock::now();
        // Headless, nothing would make the sounds; a window makes them in the background, and
        // that is the launch measured here.
        if (auto* background = game.world->GetSystem<lr::content::BackgroundSynthesis>())
            background->makeSounds = true;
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
        // Of the first frame's time, how much went to building the world (data, language, scenes).
        state.counters["world_built_wall_ms"] = ms(built - wall0).count();
        state.counters["all_sounds_wall_ms"] = ms(wall2 - wall0).count();
        state.counters["all_sounds_cpu_ms"] = (cpu2 - cpu0) * 1000;
        state.counters["frames_until_all_sounds"] = frames;
        game.world.reset();
    }
}

void BM_BootFirstLaunch(benchmark::State& state) {
    const auto profile = ProfileOf("first");
    RemoveProfile(profile);
    MeasureBoot(state, profile, "game");
    RemoveProfile(profile);
}
BENCHMARK(BM_BootFirstLaunch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A player's second launch: the profile of a first one that played half a minute, written by
// another process so that this one stays cold.
void BM_BootReturningPlayer(benchmark::State& state) {
    const auto profile = ProfileOf("returning");
    RemoveProfile(profile);
    if (RunSelf({"--write-returning-profile=" + profile.string()}) != 0) {
        state.SkipWithError("could not write the returning player's profile");
        return;
    }
    MeasureBoot(state, profile, "");
    RemoveProfile(profile);
}
BENCHMARK(BM_BootReturningPlayer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int WriteReturningProfile(const std::string& path) {
    lr::app::Options options;
    options.seed = 5;
    options.headless = true;
    options.autopilot = true;
    options.profilePath = path;
    lr::app::GameWorld game = lr::app::BuildGameWorld(options);
    game.world->log.echo = false;
    lr::app::Autopilot pilot(*game.world);
    pilot.Attach();
    for (int frame = 0; frame < 30 * 60; ++frame) game.world->Tick(1.0f / 60);
    return game.world->store ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kWrite = "--write-returning-profile=";
    constexpr const char* kLang = "--lang=";
    bool filtered = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kLang, std::strlen(kLang)) == 0) language = argv[i] + std::strlen(kLang);
        if (std::strncmp(argv[i], kWrite, std::strlen(kWrite)) == 0)
            return WriteReturningProfile(argv[i] + std::strlen(kWrite));
        if (std::strncmp(argv[i], "--benchmark_filter", 18) == 0) filtered = true;
    }
    if (!filtered) {
        // Each case cold, in a process of its own, with the same flags.
        int status = 0;
        for (const char* name : {"BM_BootFirstLaunch", "BM_BootReturningPlayer"}) {
            std::vector<std::string> args(argv + 1, argv + argc);
            args.push_back(std::string("--benchmark_filter=^") + name + "/");
            const int code = RunSelf(args);
            if (code != 0) {
                std::fprintf(stderr, "bench_boot: %s failed (status %d)\n", name, code);
                status = 1;
            }
        }
        return status;
    }
    // Ours, not the benchmark library's: it would refuse the flag.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kLang, std::strlen(kLang)) != 0) argv[kept++] = argv[i];
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
