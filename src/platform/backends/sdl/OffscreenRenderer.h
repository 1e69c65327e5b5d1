#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl/GlRenderer.h"

namespace lr::platform {

class World;

// Renders worlds into an image without showing a window: EGL's surfaceless platform on Mesa
// (no display needed at all), else a hidden SDL window when a display exists. Drawing goes to
// a framebuffer object of the requested size either way.
class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool Init(int width, int height, std::string& error);
    // Draws the world's current state (no tick).
    void Render(World& world);
    // Waits until the frame is drawn (what a buffer swap would do).
    void Finish();
    // Reads the last frame, bottom-up RGBA.
    void ReadPixels(std::vector<std::uint8_t>& out);
    // Render + write a PNG.
    bool Capture(World& world, const std::string& path, std::string& error);

    int width() const { return w; }
    int height() const { return h; }
    const RenderStats& stats() const { return renderer.stats(); }
    // "EGL surfaceless" or "SDL hidden window".
    const std::string& contextKind() const { return kind; }
    GlRenderer& sceneRenderer() { return renderer; }

private:
    struct Context;
    std::unique_ptr<Context> context;
    GlRenderer renderer;
    unsigned fbo = 0, colorRb = 0, depthRb = 0;
    int w = 0, h = 0;
    std::string kind;
    std::vector<std::uint8_t> pixels;
};

}  // namespace lr::platform
