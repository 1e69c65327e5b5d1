/*
 * Works through a queue of screenshot requests kept in one vector, where an index parts those
 * already handled from those to come. Requests tied to a moment wait at the back until Event or
 * Paused turns their offset into an absolute time and sorts them forward. AfterTick and AfterFrame
 * then take due requests from the front, one drawing offscreen and the other reading the window's
 * frame. Finish reports what is left.
 */
#include "app/Screenshots.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/World.h"

#ifdef LR_HAVE_WINDOW
#include "platform/backends/sdl/GlUtil.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#endif

namespace lr::app {

struct Screenshots::Offscreen {
#ifdef LR_HAVE_WINDOW
    platform::OffscreenRenderer renderer;
#endif
};

Screenshots::Screenshots(const Options& options)
    : requests(options.screenshots), width(options.width), height(options.height), quiet(options.quiet) {
    Sort();
}

void Screenshots::Sort() {
    // Sorting starts at the index, so handled requests stay behind it. Equal times keep their
    // order.
    std::stable_sort(requests.begin() + static_cast<std::ptrdiff_t>(next), requests.end(),
                     [](const ScreenshotRequest& a, const ScreenshotRequest& b) {
                         if (a.event.empty() != b.event.empty()) return a.event.empty();
                         return a.time < b.time;
                     });
}

void Screenshots::Paused(double realTime) {
    // The clock is chosen before Event runs, because Event clears the name this loop looks for.
    for (std::size_t i = next; i < requests.size(); ++i)
        if (requests[i].event == "pause") requests[i].realTime = true;
    Event("pause", realTime);
}

void Screenshots::Event(const std::string& name, double gameTime) {
    bool changed = false;
    for (std::size_t i = next; i < requests.size(); ++i)
        if (requests[i].event == name) {
            // With the name gone, a later moment of the same name finds nothing to shift. A
            // request for 1.5 s after a crash at 20 s becomes due at 21.5.
            requests[i].event.clear();
            requests[i].time += gameTime;
            changed = true;
        }
    if (changed) Sort();
}

// Defined here, where Offscreen is a complete type, as the unique_ptr needs to delete it.
Screenshots::~Screenshots() = default;

bool Screenshots::pending() const {
    return next < requests.size();
}

// Looking at the front alone is enough to see that a request still waits for its moment, since
// Sort puts those last.
bool Screenshots::Due(const platform::World& world) const {
    // A hair of tolerance: 3 s of 1/60 s frames sums to a little under 3.
    if (!pending() || !requests[next].event.empty()) return false;
    const double now = requests[next].realTime ? world.time.realtimeSinceStartup : world.time.time;
    return now + 1e-6 >= requests[next].time;
}

namespace {

// The writer's messages mostly name the file already.
std::string Problem(const ScreenshotRequest& r, const std::string& error) {
    return "Screenshot " + (error.rfind(r.file + ":", 0) == 0 ? error : r.file + ": " + error);
}

}  // namespace

void Screenshots::Wrote(const ScreenshotRequest& r, int w, int h) {
    ++writtenCount;
    if (!quiet) std::printf("screenshot at %.2f s: %s (%dx%d)\n", r.time, r.file.c_str(), w, h);
}

void Screenshots::AfterTick(platform::World& world) {
    while (Due(world)) {
        // The index moves on before the attempt, so a failed request is counted once and not
        // retried on the next frame.
        const ScreenshotRequest& r = requests[next++];
#ifdef LR_HAVE_WINDOW
        if (!offscreen && !offscreenFailed) {
            offscreen = std::make_unique<Offscreen>();
            std::string error;
            if (!offscreen->renderer.Init(width, height, error)) {
                world.log.Error("Screenshots: " + error);
                offscreen.reset();
                // Start-up is tried once; later requests are counted as failed without another
                // message.
                offscreenFailed = true;
            }
        }
        if (!offscreen) {
            ++failedCount;
            continue;
        }
        std::string error;
        if (offscreen->renderer.Capture(world, r.file, error))
            Wrote(r, width, height);
        else {
            ++failedCount;
            world.log.Error(Problem(r, error));
        }
#else
        ++failedCount;
        world.log.Error(Problem(r, "this build has no renderer"));
#endif
    }
}

void Screenshots::AfterFrame(platform::World& world, const FrameReader& read) {
    while (Due(world)) {
        const ScreenshotRequest& r = requests[next++];
#ifdef LR_HAVE_WINDOW
        int w = 0, h = 0;
        read(pixels, w, h);
        std::string error;
        if (platform::gl::WritePng(r.file, w, h, pixels, error))
            Wrote(r, w, h);
        else {
            ++failedCount;
            world.log.Error(Problem(r, error));
        }
#else
        (void)read;
        ++failedCount;
        world.log.Error(Problem(r, "this build has no renderer"));
#endif
    }
}

void Screenshots::Finish(platform::World& world) {
    // Advancing the index itself leaves nothing pending, so a second call would report nothing.
    for (; next < requests.size(); ++next) {
        ++failedCount;
        char when[64];
        if (requests[next].event.empty())
            std::snprintf(when, sizeof when, "game time %.2f s", requests[next].time);
        else
            std::snprintf(when, sizeof when, "its moment (%s)", requests[next].event.c_str());
        world.log.Error("Screenshot " + requests[next].file + ": the run ended before " + when);
    }
}

}  // namespace lr::app
