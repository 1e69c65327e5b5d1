#include "platform/backends/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace lr::platform {

DrawingSize FitDrawingSize(double cssWidth, double cssHeight, double deviceRatio, double maxRatio,
                           double pixelBudget) {
    DrawingSize out;
    if (!(cssWidth > 0) || !(cssHeight > 0)) return out;
    double ratio = std::min(deviceRatio > 0 ? deviceRatio : 1.0, maxRatio);
    ratio = std::min(ratio, std::sqrt(pixelBudget / (cssWidth * cssHeight)));
    ratio = std::max(ratio, 0.25);
    out.width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    out.height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // The ratio the rounded size really has, for whoever maps CSS pixels onto it.
    out.ratio = static_cast<double>(out.width) / cssWidth;
    return out;
}

bool WebCanvas::Fit() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const DrawingSize wanted =
        FitDrawingSize(cssW, cssH, emscripten_get_device_pixel_ratio(), maxRatio, pixelBudget);
    if (wanted.width < 1) return current.width > 0;
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    if (cw != wanted.width || ch != wanted.height)
        emscripten_set_canvas_element_size("#canvas", wanted.width, wanted.height);
    current = wanted;
    return true;
}

float RenderScaler::Frame(double intervalMs) {
    // A frame after a pause (a hidden page, a dialog) says nothing about the GPU.
    if (intervalMs > 250) return current;
    intervals[next] = intervalMs;
    next = (next + 1) % kWindow;
    count = std::min(count + 1, kWindow);
    ++framesSinceChange;
    if (count < kWindow || framesSinceChange < kWindow) return current;
    // The mean interval, not the median: the browser shows frames on its 60 Hz beat, so a frame
    // that misses one waits for the next and the intervals are 16.7 or 33.3 ms, nothing between.
    // A phone at 45 fps has more on-time frames than late ones (the median says "on time"), and
    // fewer pixels that bring some late frames on time change the mix, not the median.
    // The slowest tenth is left out, so a lone hitch (a collection, a write) is not taken for it.
    double sorted[kWindow];
    std::copy(intervals, intervals + kWindow, sorted);
    std::sort(sorted, sorted + kWindow);
    constexpr int kCounted = kWindow - kWindow / 10;
    double sum = 0;
    for (int i = 0; i < kCounted; ++i) sum += sorted[i];
    const double mean = sum / kCounted;
    if (holdDown > 0) holdDown -= 1;
    if (meanBeforeDown > 0) {
        // The last step down has had a window of frames: did fewer pixels make them quicker?
        const bool helped = mean < meanBeforeDown * 0.95;
        meanBeforeDown = 0;
        if (!helped) {
            current = std::min(1.0f, current + step);
            framesSinceChange = 0;
            holdDown = 600;
            return current;
        }
    }
    if (meanBeforeUp > 0) {
        // A step up taken while late: if the pixels it gave back cost time, they go again.
        const bool hurt = mean > meanBeforeUp * 1.05;
        meanBeforeUp = 0;
        if (hurt) {
            current = std::max(lowest, current - step);
            framesSinceChange = 0;
            waitBeforeUp = std::min(waitBeforeUp * 2, 960);
            return current;
        }
    }
    const bool late = mean > lateMs;
    if (late && current > lowest && holdDown == 0) {
        // A step up brought it back: that resolution is too much for now.
        if (justStepped) waitBeforeUp = std::min(waitBeforeUp * 2, 960);
        meanBeforeDown = justStepped ? 0 : mean;
        current = std::max(lowest, current - step);
        framesSinceChange = 0;
        justStepped = false;
    } else if (current < 1 && framesSinceChange >= waitBeforeUp) {
        // On time: the pixels come back. Still late with no step down left to try (at the
        // lowest, or held after a step that did not help): a step up is tried, and kept unless
        // it makes the frames slower, so a page whose time goes elsewhere than to pixels finds
        // its way back to the full picture.
        meanBeforeUp = late ? mean : 0;
        current = std::min(1.0f, current + step);
        framesSinceChange = 0;
        justStepped = !late;
    } else if (justStepped && framesSinceChange >= 2 * kWindow) {
        // The step up held.
        justStepped = false;
    }
    return current;
}

}  // namespace lr::platform
