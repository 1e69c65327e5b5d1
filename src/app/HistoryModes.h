#pragma once

#include "app/Options.h"

namespace lr::app {

// The modes that read the run history and exit: --history, --replay, --export-replay. Each
// returns the process exit code.
bool IsHistoryMode(const Options& options);
int RunHistoryMode(const Options& options);

}  // namespace lr::app
