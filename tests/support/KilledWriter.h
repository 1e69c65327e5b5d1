#pragma once

#include <functional>

namespace lr::test {

// What a writer killed in mid-stride had told before it died.
struct KilledWriter {
    int acknowledged = 0;  // the last write it reported done (0: none)
    bool killed = false;   // false: it stopped by itself, so the kill proves nothing
};

// Forks a child that runs `writer`: it opens what it writes to, then loops for i = 1, 2, ...
// forever, calling `done(i)` after each write has returned. Once `reports` writes were reported
// the child is killed with SIGKILL in the middle of whatever it is doing. Reports still in the
// pipe at the kill count too: those writes had returned before it.
KilledWriter KillWriterAfter(int reports,
                             const std::function<void(const std::function<void(int)>& done)>& writer);

}  // namespace lr::test
