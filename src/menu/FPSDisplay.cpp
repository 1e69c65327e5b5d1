#include "menu/FPSDisplay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/DebugGui.h"
#include "platform/core/World.h"

namespace lr::menu {

void FPSDisplay::OnStart() {
    if (world().app.isDebugBuild) StartRoutine(FPS());
}

platform::StagedRoutine FPSDisplay::FPS() {
    for (;;) {
        const auto frames = world().time.frameCount;
        const double since = world().time.realtimeSinceStartup;
        co_await platform::WaitSeconds{frequency};
        const double elapsed = world().time.realtimeSinceStartup - since;
        // A zero-length interval (a zero frequency on a frozen clock) has no rate to show.
        if (elapsed <= 0) continue;
        // Halves round to even, as the default rounding mode does.
        const double rate = std::nearbyint(static_cast<double>(world().time.frameCount - frames) / elapsed);
        fps = fmt::format("FPS: {}", static_cast<long long>(rate));
    }
}

void FPSDisplay::OnDebugGui(platform::DebugGui& gui) {
    if (!world().app.isDebugBuild) return;
    gui.BeginPanel("FPS", static_cast<float>(world().input.screenWidth / 2), 10);
    gui.Text(fps);
    gui.EndPanel();
}

}  // namespace lr::menu
