/*
 * Turns rendered frames into figures that a test can hold to a limit. Grab draws a world and
 * copies the picture into a Frame; the other functions work on frames, on masks of the pixels
 * where two frames differ, or on silhouettes cut from such masks. Luminance and the colour vision
 * simulation both go through Linear, so they share one reading of the stored channel values.
 * FlashMeter keeps state from call to call: it takes frames in order at the rate given to its
 * constructor, notes each pixel's recent turns in brightness and redness, and remembers the worst
 * second so far.
 */
#include "Vision.h"

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl/GlUtil.h"
#include "platform/backends/sdl/OffscreenRenderer.h"

namespace lr::test {

namespace {

// Undoes the sRGB curve. A channel has 256 possible values, so the powers are worked out once, on
// the first call, and then looked up for each pixel.
double Linear(std::uint8_t channel) {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (std::size_t i = 0; i < t.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[channel];
}

// The clamp matters because the simulation matrices have negative entries and entries above 1:
// pure green through the protanopia matrix gives a red of 1.05 and a blue of -0.05, which become 1
// and 0 here.
std::uint8_t Encoded(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes, "A physiologically-based model for simulation of color
// vision deficiency" (2009), table of severity 1.0.
const Matrix& MatrixOf(Vision v) {
    // The rows of each matrix add up to 1 within rounding, so greys stay grey in every kind of
    // vision. The matrices apply to linear values, not to stored ones.
    static const Matrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static const Matrix protanopia{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static const Matrix deuteranopia{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static const Matrix tritanopia{
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    switch (v) {
        case Vision::Protanopia:
            return protanopia;
        case Vision::Deuteranopia:
            return deuteranopia;
        case Vision::Tritanopia:
            return tritanopia;
        case Vision::Typical:
            break;
    }
    return identity;
}

}  // namespace

Frame Grab(platform::OffscreenRenderer& renderer, platform::World& world) {
    std::vector<std::uint8_t> rgba;
    renderer.Render(world);
    renderer.ReadPixels(rgba);
    Frame f;
    f.width = renderer.width();
    f.height = renderer.height();
    f.pixels.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // The pixels read back start with the bottom row, while row 0 of a Frame is the top
            // one. In a frame 480 high, y = 0 therefore reads row 479. Alpha is dropped.
            const std::size_t from =
                (static_cast<std::size_t>(f.height - 1 - y) * static_cast<std::size_t>(f.width) +
                 static_cast<std::size_t>(x)) *
                4;
            f.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) +
                     static_cast<std::size_t>(x)] = {rgba[from], rgba[from + 1], rgba[from + 2]};
        }
    return f;
}

bool WritePng(const Frame& frame, const std::string& path) {
    std::vector<std::uint8_t> rgba(frame.pixels.size() * 4);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const auto& p = frame.At(x, y);
            // Turns the rows back to bottom first, the order in which Grab received them.
            const std::size_t to =
                (static_cast<std::size_t>(frame.height - 1 - y) * static_cast<std::size_t>(frame.width) +
                 static_cast<std::size_t>(x)) *
                4;
            rgba[to] = p[0];
            rgba[to + 1] = p[1];
            rgba[to + 2] = p[2];
            rgba[to + 3] = 255;
        }
    std::string error;
    // The error text is dropped; the caller learns of a failure from the result alone.
    return platform::gl::WritePng(path, frame.width, frame.height, rgba, error);
}

const char* Name(Vision v) {
    switch (v) {
        case Vision::Typical:
            return "typical";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

Frame Simulate(const Frame& frame, Vision v) {
    if (v == Vision::Typical) return frame;
    const Matrix& m = MatrixOf(v);
    Frame out = frame;
    for (auto& p : out.pixels) {
        // All three channels are read before the loop below overwrites the pixel, since each new
        // channel depends on all the old ones.
        const double r = Linear(p[0]), g = Linear(p[1]), b = Linear(p[2]);
        for (int i = 0; i < 3; ++i)
            p[static_cast<std::size_t>(i)] =
                Encoded(m[static_cast<std::size_t>(i)][0] * r + m[static_cast<std::size_t>(i)][1] * g +
                        m[static_cast<std::size_t>(i)][2] * b);
    }
    return out;
}

double RelativeLuminance(const std::array<std::uint8_t, 3>& rgb) {
    return 0.2126 * Linear(rgb[0]) + 0.7152 * Linear(rgb[1]) + 0.0722 * Linear(rgb[2]);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminances to 21
// for black and white: 1.05 / 0.05.
double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A pixel is marked when at least one channel differs by more than the threshold; a difference
// equal to it does not count. Both frames must have the same size, as b is read at a's indices.
std::vector<bool> DifferenceMask(const Frame& a, const Frame& b, int threshold) {
    std::vector<bool> mask(a.pixels.size(), false);
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(static_cast<int>(a.pixels[i][c]) - static_cast<int>(b.pixels[i][c])) > threshold)
                mask[i] = true;
    return mask;
}

int Count(const std::vector<bool>& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

// The mask needs an entry for each pixel of the frame. An empty selection gives 0, the same as
// black, so a caller that must tell them apart has to count the mask first.
double MeanLuminance(const Frame& frame, const std::vector<bool>& mask) {
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        if (mask[i]) {
            sum += RelativeLuminance(frame.pixels[i]);
            ++n;
        }
    return n ? sum / n : 0;
}

double MedianLuminance(const Frame& frame, const std::vector<bool>& mask) {
    std::vector<double> values;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        if (mask[i]) values.push_back(RelativeLuminance(frame.pixels[i]));
    if (values.empty()) return 0;
    // With an even number of values this is the upper of the two middle ones: of four, the third
    // smallest.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

Silhouette SilhouetteOf(const std::vector<bool>& mask, int width, int height) {
    // The box starts inside out, so that the first marked pixel sets all four sides; x1 still at
    // -1 afterwards means that nothing was marked.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[static_cast<std::size_t>(y * width + x)]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    Silhouette s;
    if (x1 < 0) return s;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    s.aspect = static_cast<float>(w) / static_cast<float>(h);
    // The longer side fills the grid and the shorter is centred, so shapes compare regardless of
    // their size and place but keep their proportions. A box twice as wide as it is high covers
    // the full width and the middle half of the height.
    const double scale = static_cast<double>(Silhouette::kGrid) / std::max(w, h);
    const double offsetX = (Silhouette::kGrid - w * scale) / 2, offsetY = (Silhouette::kGrid - h * scale) / 2;
    // Each cell takes the pixel at its centre.
    for (int cy = 0; cy < Silhouette::kGrid; ++cy)
        for (int cx = 0; cx < Silhouette::kGrid; ++cx) {
            const double px = (cx + 0.5 - offsetX) / scale, py = (cy + 0.5 - offsetY) / scale;
            // Cells in the margins are skipped. The test comes before the cast below, which would
            // round -0.5 to 0 and smear the box's edge into the margin.
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            const int x = x0 + static_cast<int>(px), y = y0 + static_cast<int>(py);
            s.cells[static_cast<std::size_t>(cy * Silhouette::kGrid + cx)] =
                mask[static_cast<std::size_t>(y * width + x)];
        }
    return s;
}

// Cells filled in both over cells filled in either: 30 shared out of 50 gives 0.6. Two empty
// silhouettes count as identical.
double Overlap(const Silhouette& a, const Silhouette& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        both += a.cells[i] && b.cells[i] ? 1 : 0;
        either += a.cells[i] || b.cells[i] ? 1 : 0;
    }
    return either ? static_cast<double>(both) / either : 1.0;
}

// The window is one second in whole frames, so a wrong rate would stretch or shrink the second in
// which flashes are counted.
FlashMeter::FlashMeter(int w, int h, double framesPerSecond)
    : width(w), height(h), window(static_cast<int>(std::lround(framesPerSecond))) {
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (Channel* c : {&general, &red}) {
        c->extreme.assign(n, 0);
        c->direction.assign(n, 0);
        c->transitions.assign(n, {});
    }
}

// Follows one pixel in one channel and records a transition when its value turns by at least
// `step` from the last extreme. Until the first turn the extreme stays at the first frame's value,
// so slow changes add up: 0.20, 0.25, 0.32 with a step of 0.1 turns at the third. After a turn,
// the extreme moves on with the value in that direction, and smaller swings back leave it alone.
void FlashMeter::Step(Channel& c, std::size_t i, float value, float step, bool darkerCounts) {
    // Times are added in order, so the oldest is in front. With a window of 20, frame 25 drops
    // those up to frame 5 and keeps 6 to 25.
    auto& times = c.transitions[i];
    while (!times.empty() && times.front() <= frameCount - window) times.erase(times.begin());
    if (frameCount == 0) {
        c.extreme[i] = value;
        return;
    }
    const float from = c.extreme[i];
    // For brightness, the darker end of the change must be below 0.8: a drop from 1.0 to 0.85 is
    // large enough but does not count.
    const bool darkEnough = !darkerCounts || std::min(from, value) < 0.8f;
    int turned = 0;
    if (c.direction[i] > 0 && value > from)
        c.extreme[i] = value;  // still rising: the peak moves up
    else if (c.direction[i] < 0 && value < from)
        c.extreme[i] = value;  // still falling
    else if (value - from >= step && darkEnough)
        turned = 1;
    else if (from - value >= step && darkEnough)
        turned = -1;
    if (turned != 0) {
        c.direction[i] = turned;
        c.extreme[i] = value;
        times.push_back(frameCount);
    }
}

int FlashMeter::WorstField(const Channel& c) const {
    // The field is a square, 0.8 of the width unless the height is less. On a 90 by 160 frame it
    // is 72 wide and moves by 18: x0 takes 0 and 18, y0 takes 0, 18, 36, 54, 72 and 88. Holding
    // the last step to the edge covers the border and lets the loops meet their exit tests.
    const int side = std::min({static_cast<int>(std::lround(width * 0.8)), width, height});
    const int stride = std::max(1, side / 4);
    int worst = 0;
    std::vector<int> histogram;
    for (int y0 = 0;; y0 = std::min(y0 + stride, height - side)) {
        for (int x0 = 0;; x0 = std::min(x0 + stride, width - side)) {
            histogram.assign(static_cast<std::size_t>(window) + 1, 0);
            for (int y = y0; y < y0 + side; ++y)
                for (int x = x0; x < x0 + side; ++x) {
                    // Recorded turns alternate in direction, so two make a flash, and an odd one
                    // left over is not counted.
                    const std::size_t flashes =
                        c.transitions[static_cast<std::size_t>(y * width + x)].size() / 2;
                    ++histogram[std::min(flashes, histogram.size() - 1)];
                }
            // The most flashes a quarter of the field reaches.
            int reached = 0;
            // Going down from the top, `reached` holds the pixels with at least n flashes. In a
            // field of 5184 pixels a quarter is 1296: 1000 pixels with four flashes fall short,
            // and 400 more with three make the result 3.
            for (int n = static_cast<int>(histogram.size()) - 1; n > 0; --n) {
                reached += histogram[static_cast<std::size_t>(n)];
                if (reached * 4 >= side * side) {
                    worst = std::max(worst, n);
                    break;
                }
            }
            if (x0 == width - side) break;
        }
        if (y0 == height - side) break;
    }
    return worst;
}

void FlashMeter::Add(const Frame& frame) {
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const auto& p = frame.pixels[i];
        Step(general, i, static_cast<float>(RelativeLuminance(p)), 0.1f, true);
        const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
        const float sum = r + g + b;
        // Redness is zero unless red makes up 0.8 of the channels' sum; the test on the sum keeps
        // black from dividing by zero. Full red gives 320, far over the step of 20 from black.
        const float redValue = sum > 0 && r / sum >= 0.8f ? std::max(0.0f, (r - g - b) * 320) : 0.0f;
        Step(red, i, redValue, 20.0f, false);
    }
    // The count moves on after both channels have stepped through all pixels, so they share one
    // frame number. The worst values are updated on every frame because old transitions are later
    // dropped.
    ++frameCount;
    worstGeneral = std::max(worstGeneral, WorstField(general));
    worstRed = std::max(worstRed, WorstField(red));
}

}  // namespace lr::test
