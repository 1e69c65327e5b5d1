#pragma once

#include "app/Options.h"

namespace lr::app {

// The program without a window: a virtual 60 fps clock, as fast as the CPU allows; prints
// progress and a summary, writes the report. Returns the process exit code.
int RunHeadless(const Options& options);

// The program in an SDL2 window (only when the window backend is built).
int RunWindow(const Options& options);

}  // namespace lr::app
