#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"

namespace lr::platform {
class World;
}

namespace lr::app {

// The --screenshot requests of a run: each one is written once, on the first frame whose game
// time has reached its time. Without the window backend in the build every request is
// reported as an error and skipped.
class Screenshots {
public:
    explicit Screenshots(const Options& options);
    ~Screenshots();
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    bool pending() const;
    int written() const { return writtenCount; }
    int failed() const { return failedCount; }

    // Headless runs: draws the world offscreen at --size (the renderer starts on first use).
    void AfterTick(platform::World& world);

    // Window runs: `read` fills the current frame (bottom-up RGBA) and its size.
    using FrameReader = std::function<void(std::vector<std::uint8_t>& rgba, int& width, int& height)>;
    void AfterFrame(platform::World& world, const FrameReader& read);

    // A moment of the run ("warning", "attack", "crash"): requests waiting for it are timed from
    // now on. Only the first time each moment comes counts.
    void Event(const std::string& name, double gameTime);
    // The game was paused ("pause" requests): game time stands still while paused, so these
    // count real seconds from the moment of the pause.
    void Paused(double realTime);

    // The run is over: requests it never reached are reported.
    void Finish(platform::World& world);

private:
    struct Offscreen;
    bool Due(const platform::World& world) const;
    void Wrote(const ScreenshotRequest& r, int w, int h);

    // Sorted by time once their moment is known; those still waiting for an event come last.
    std::vector<ScreenshotRequest> requests;
    std::size_t next = 0;
    void Sort();
    // Used only by the offscreen renderer, which a build without the window backend leaves out.
    [[maybe_unused]] int width, height;
    bool quiet;
    int writtenCount = 0, failedCount = 0;
    std::unique_ptr<Offscreen> offscreen;
    [[maybe_unused]] bool offscreenFailed = false;
    std::vector<std::uint8_t> pixels;
};

}  // namespace lr::app
