#pragma once

// How a rendered frame looks to players who see colour differently, and the measures the
// accessibility tests hold the game to: luminance contrast (WCAG 2.2's relative luminance
// and ratio) and flashes (WCAG 2.3.1's general and red flash thresholds).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace lr::platform {
class OffscreenRenderer;
}

namespace lr::test {

// A frame as the player sees it: top row first, 8-bit sRGB.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 3>> pixels;
    const std::array<std::uint8_t, 3>& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Draws the world's current state (no tick).
Frame Grab(platform::OffscreenRenderer& renderer, platform::World& world);
bool WritePng(const Frame& frame, const std::string& path);

enum class Vision { Typical, Protanopia, Deuteranopia, Tritanopia };
const char* Name(Vision v);
// The frame as a dichromat sees it: Machado, Oliveira and Fernandes (2009), severity 1,
// applied in linear RGB.
Frame Simulate(const Frame& frame, Vision v);

// WCAG 2.2: relative luminance of an sRGB colour, and the contrast ratio of two luminances.
double RelativeLuminance(const std::array<std::uint8_t, 3>& rgb);
double ContrastRatio(double a, double b);

// Pixels set where two frames of the same size differ by more than `threshold` in any channel.
std::vector<bool> DifferenceMask(const Frame& a, const Frame& b, int threshold);
int Count(const std::vector<bool>& mask);
// The mean relative luminance of a frame's pixels under the mask.
double MeanLuminance(const Frame& frame, const std::vector<bool>& mask);
// The middle one of them: the surface a thing stands on, leaving out the lines painted on it.
double MedianLuminance(const Frame& frame, const std::vector<bool>& mask);

// A silhouette: the mask's pixels scaled, keeping their aspect, into a square grid centred
// on their bounding box, so shapes of different sizes on the screen compare.
struct Silhouette {
    static constexpr int kGrid = 24;
    std::array<bool, kGrid * kGrid> cells{};
    float aspect = 1;  // width / height of the bounding box
};
Silhouette SilhouetteOf(const std::vector<bool>& mask, int width, int height);
// Intersection over union of two silhouettes' cells: 1 for the same shape.
double Overlap(const Silhouette& a, const Silhouette& b);

// Counts flashes as WCAG 2.3.1 defines them, frame by frame. A pixel makes a transition when its
// relative luminance has moved by 0.1 or more against the last extreme in the other direction,
// the darker of the two below 0.8 (general), or when its saturated red has moved by more than
// 20 (red: R / (R + G + B) >= 0.8, red value (R - G - B) * 320, of 0-1 sRGB values). A flash is
// a pair of opposing transitions. Pixels are grouped into a 10-degree field of view at a phone's
// viewing distance (a square of 0.8 of the screen's width, tried at steps of a quarter of
// that), and a field flashes when a quarter of its area has flashed: the most flashes any
// field shows in any one second is what `WorstSecond` reports.
class FlashMeter {
public:
    FlashMeter(int width, int height, double framesPerSecond);
    void Add(const Frame& frame);
    // The most general and red flashes in any one second, over the frames so far.
    int WorstGeneral() const { return worstGeneral; }
    int WorstRed() const { return worstRed; }
    int frames() const { return frameCount; }

private:
    struct Channel {
        std::vector<float> extreme;  // the last turning point
        std::vector<int> direction;  // +1 rising, -1 falling, 0 not yet moved
        // Frames of each pixel's transitions within the last second.
        std::vector<std::vector<int>> transitions;
    };
    void Step(Channel& c, std::size_t i, float value, float step, bool darkerCounts);
    int WorstField(const Channel& c) const;
    int width, height, window;
    int frameCount = 0;
    Channel general, red;
    int worstGeneral = 0, worstRed = 0;
};

}  // namespace lr::test
