// lanerush: the game in a window, or headless (no display, or --headless) on a virtual clock.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HistoryModes.h"
#include "app/OnlineModes.h"
#include "app/Options.h"
#include "app/Runners.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = lr::app::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "lanerush: %s\n\n%s", error.c_str(), lr::app::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", lr::app::UsageText().c_str());
        return 0;
    }
    if (lr::app::IsOnlineMode(*options)) return lr::app::RunOnlineMode(*options);
    if (lr::app::IsHistoryMode(*options)) return lr::app::RunHistoryMode(*options);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
#ifdef LR_HAVE_WINDOW
    if (!options->headless && display) return lr::app::RunWindow(*options);
#else
    (void)display;
#endif
    return lr::app::RunHeadless(*options);
}
