#pragma once

namespace lr::platform {

// How many pixels the game draws for a canvas of a CSS size at a device pixel ratio: the ratio
// up to a cap, and never more pixels in all than the budget, so a dense phone or a large tablet
// still holds the frame rate. Rounded once, here, so the canvas, the renderer and the touch
// mapping all use the same whole numbers whatever the CSS size's fractions.
struct DrawingSize {
    int width = 0;
    int height = 0;
    double ratio = 1;  // drawn pixels per CSS pixel
};
DrawingSize FitDrawingSize(double cssWidth, double cssHeight, double deviceRatio, double maxRatio,
                           double pixelBudget);

// The page's canvas and its drawing size on the web: the one owner of that size. SDL's
// Emscripten window would size the canvas too (at the full device ratio, from a CSS size cut to
// whole pixels), so the window is opened without high-DPI and not resizable, and this is the
// only code that sets the canvas's pixels.
class WebCanvas {
public:
    // Reads the canvas's CSS size and the device pixel ratio (both change with zoom and
    // rotation) and resizes the canvas when its drawing size changed; false while the canvas
    // has no size on the page.
    bool Fit();
    const DrawingSize& size() const { return current; }

    double maxRatio = 2;
    double pixelBudget = 1080.0 * 1920.0;

private:
    DrawingSize current;
};

// How much of the picture's resolution the road gets while frames run late: a slow GPU is
// given fewer pixels, a step at a time, until the frames come on time, and they are given back
// when the frames have had room for a while. A step up that brings the lateness back is undone,
// and the next try waits twice as long, so a phone on the edge settles instead of see-sawing. A
// step down that does not make the frames quicker (the time goes elsewhere than to pixels) is
// undone too, and no step down is tried for a while; and frames that stay late at a lower
// resolution try a step up, kept unless it makes them slower.
class RenderScaler {
public:
    // One frame's interval (from the last frame's start to this one's), in milliseconds; returns
    // the scale to draw the next frame at.
    float Frame(double intervalMs);
    float scale() const { return current; }

    float lowest = 0.5f;
    float step = 0.125f;
    // A frame later than this (a 60 Hz frame and a little) is late.
    double lateMs = 1000.0 / 60.0 * 1.15;

private:
    static constexpr int kWindow = 30;
    double intervals[kWindow] = {};
    int count = 0, next = 0;
    int framesSinceChange = 0;
    int waitBeforeUp = 120;  // frames on time before a step up
    bool justStepped = false;
    double meanBeforeDown = 0;  // the mean interval a step down has to beat (0: none to judge)
    double meanBeforeUp = 0;    // the mean a step up taken while late must not worsen (0: none)
    int holdDown = 0;           // frames before another step down may be tried
    float current = 1;
};

}  // namespace lr::platform
