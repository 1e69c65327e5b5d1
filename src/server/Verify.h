#pragma once

#include <cstdint>
#include <string>

#include "history/RunRow.h"
#include "platform/replay/Replay.h"
#include "server/Store.h"

namespace lr::server {

// What a ranked replay may be. The defaults suit the public board; the tests lower some.
struct Limits {
    std::size_t maxReplayBytes = 1u << 20;  // the file as sent
    std::size_t maxInflated = 16u << 20;    // its body once inflated
    std::size_t maxFrames = 90 * 60 * 240;  // 90 minutes at 240 frames a second
    std::size_t maxEvents = 500'000;
    double cpuSeconds = 30;   // to play it again, on the worker's own CPU clock
    double clockSlack = 2.0;  // seconds the client's clock may run ahead of ours over one run
    int stockCar = 0;
    int maxAttempts = 5;  // claims of one job before it is refused as unplayable
};

// A summary as the client claims it, in the run history's fields.
struct Claim {
    std::string date;
    history::RunRow summary;
    std::string replay;
    std::int64_t issuedMs = 0, receivedMs = 0;
};

// What comes before playing the run again: the replay decoded within the limits, its date and
// rules as far as it states them, its game time against the ticket. The replay, or the reason.
struct Admitted {
    std::optional<platform::Replay> replay;
    std::string reason;
};
Admitted Admit(const Claim& claim, const Limits& limits);

// Admits, checks the date and the rules, plays the run again with the
// game's own core and compares. Plays one replay at a time per process (the game keeps a
// global state per process), so threads only overlap their database work.
Verdict Verify(const Claim& claim, const Limits& limits);

// The CPU time this thread has used, in seconds.
double ThreadCpuSeconds();

}  // namespace lr::server
