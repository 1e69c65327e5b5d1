// lanerush: the game in a window, or headless (no display, or --headless) on a virtual clock.
// lanerush-headless: the same program without the window, sound device and network, always
// headless, for the simulations (balance lab, benchmarks) that need none of them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HistoryModes.h"
#include "app/OnlineModes.h"
#include "app/Options.h"
#include "app/Runners.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = lr::app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "lanerush: %s\n\n%s", error.c_str(), lr::app::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", lr::app::UsageText().c_str());
        return 0;
    }
#ifdef LR_HEADLESS_PROGRAM
    // Always the headless game, --headless or not: what a run makes (no sounds nobody hears, the
    // bot's first scene) must not depend on whether a display happens to be there.
    options->headless = true;
#endif
    if (lr::app::IsOnlineMode(*options)) return lr::app::RunOnlineMode(*options);
    if (lr::app::IsHistoryMode(*options)) return lr::app::RunHistoryMode(*options);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#if defined(LR_HAVE_WINDOW) && !defined(LR_HEADLESS_PROGRAM)
    if (!options->headless && display) return lr::app::RunWindow(*options);
#else
    (void)display;
#endif
    return lr::app::RunHeadless(*options);
}
