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
    double sorted[kWindow];
    std::copy(intervals, intervals + kWindow, sorted);
    std::nth_element(sorted, sorted + kWindow / 2, sorted + kWindow);
    const double median = sorted[kWindow / 2];
    if (holdDown > 0) holdDown -= 1;
    if (medianBeforeDown > 0) {
        // The last step down has had a window of frames: did fewer pixels make them quicker?
        const bool helped = median < medianBeforeDown * 0.95;
        medianBeforeDown = 0;
        if (!helped) {
            current = std::min(1.0f, current + step);
            framesSinceChange = 0;
            holdDown = 600;
            return current;
        }
    }
    if (median > lateMs && current > lowest && holdDown == 0) {
        // A step up brought it back: that resolution is too much for now.
        if (justStepped) waitBeforeUp = std::min(waitBeforeUp * 2, 960);
        medianBeforeDown = justStepped ? 0 : median;
        current = std::max(lowest, current - step);
        framesSinceChange = 0;
        justStepped = false;
    } else if (median <= lateMs && current < 1 && framesSinceChange >= waitBeforeUp) {
        current = std::min(1.0f, current + step);
        framesSinceChange = 0;
        justStepped = true;
    } else if (justStepped && framesSinceChange >= 2 * kWindow) {
        // The step up held.
        justStepped = false;
    }
    return current;
}

}  // namespace lr::platform
