#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "audio/ClipSource.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/WorldSystem.h"

#ifndef LR_NO_THREADS
#include <atomic>
#include <thread>
#endif

namespace lr::content {

// Every sound and song of the game, synthesized once per program and kept for its lifetime.
// Synthesis is split into small steps (a whole effect, or a bar, a phrase or a chunk of a song)
// and runs most urgent first: the effects the first seconds need, the other effects, then the
// songs. A sound asked for early (Hurry) moves to the front.
//
// Threads: worker threads make the sounds once Pump is first called (after the first frame).
// Slices: for builds without threads; each Pump makes sounds for a few milliseconds on the
// caller. Manual: only Step, Get and Finish make anything (tests).
class SoundLibrary final : public audio::ClipSource {
public:
    enum class Mode { Threads, Slices, Manual };
    // Threads where the build has them, else Slices.
    static Mode DefaultMode();
    // The work a Slices library does per Pump.
    static constexpr double kSliceSeconds = 0.004;

    explicit SoundLibrary(Mode mode = DefaultMode());
    ~SoundLibrary() override;
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    std::shared_ptr<const platform::SoundClip> Ready(std::string_view name) override;
    void Hurry(std::string_view name) override;

    // Between frames (see Mode).
    void Pump(double budgetSeconds = kSliceSeconds);
    // One step of the most urgent sound nobody else is making, on the caller; false when there
    // is nothing left for the caller to do.
    bool Step();
    // Everything, now, on the caller (what a worker is making is waited for).
    void Finish();
    // The clip, made on the caller if nobody is making it, waited for if a worker is; nullptr
    // for a name the library does not know.
    std::shared_ptr<const platform::SoundClip> Get(std::string_view name);
    bool Done() const;
    Mode mode() const { return runMode; }
    // Makes (or waits for) every sound hurried so far, on the caller.
    void WaitForHurried();

private:
    struct Job;
    Job* Find(std::string_view name);
    Job* Next();
    void Publish(Job& job);
    void RunToEnd(std::unique_lock<std::mutex>& lock, Job& job);

    Mode runMode;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Job>> queue;  // unfinished, most urgent first
    std::map<std::string, std::shared_ptr<const platform::SoundClip>, std::less<>> made;
    std::vector<std::string> hurried;  // asked for before they were made
#ifndef LR_NO_THREADS
    void Work();
    std::vector<std::thread> workers;
    std::atomic<bool> stopping{false};
#endif
};

// The library of the program: one per process, shared by every world.
std::shared_ptr<SoundLibrary> SharedSoundLibrary();

// Makes a world's sounds in the background: the catalogue built in such a world starts without
// the clips not made yet and takes them as they arrive, and between frames (the render phase)
// the library gets its turn. Without this system the catalogue waits for every clip at boot.
class BackgroundSynthesis final : public platform::WorldSystem {
public:
    explicit BackgroundSynthesis(std::shared_ptr<SoundLibrary> library = SharedSoundLibrary())
        : library(std::move(library)) {}
    void OnRender(platform::World&) override {
        if (!makeSounds) return;
        library->Pump();
        if (waitForAskedSounds) library->WaitForHurried();
    }

    std::shared_ptr<SoundLibrary> library;
    // Nothing will play or record this world's sounds (a headless run without a wave file): the
    // catalogue starts without its clips, as any launch does, and none is made, which spares a
    // balance player the synthesis and the memory of every song. What is played then simply
    // does not sound, as in the first moments of a launch; nothing of the game waits on it.
    bool makeSounds = true;
    // A recording on a virtual clock runs many times faster than real time, so a sound made in
    // the background would come seconds of game time late: it waits instead, at the end of the
    // frame that asked for it.
    bool waitForAskedSounds = false;
};

// SharedSoundLibrary()->Get(name): waits for the clip.
std::shared_ptr<const platform::SoundClip> SynthesizedClip(std::string_view name);

// Renders the sound anew, bypassing the library (benchmarks); an empty clip for unknown names.
platform::SoundClip RenderSynthesized(std::string_view name);

// The names SynthesizedClip knows: the effects, then the songs.
std::vector<std::string> SynthesizedNames();
// The songs among them ("Menu Theme", "Game Theme", "Game Theme 2", "Garage Theme").
std::vector<std::string> SynthesizedSongNames();

}  // namespace lr::content
