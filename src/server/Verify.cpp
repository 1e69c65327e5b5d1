/*
 * Decides whether a submitted run may be ranked. Admit does the cheap half on the replay's bytes
 * and stated settings, and hands over the decoded replay or a reason code. Verify then plays that
 * replay in a world of its own under a process-wide lock, and judges the row the world produces by
 * the same rules again before comparing it with the claimed summary. The first failing check sets
 * the code, so the order of checks decides which reason a run gets.
 */
#include "server/Verify.h"

#include <ctime>
#include <mutex>

#include "app/ReplayWorld.h"
#include "audio/ProfileKeys.h"
#include "history/RunHistory.h"
#include "platform/replay/Replay.h"

namespace lr::server {

// Time spent asleep or waiting for a lock does not count, and a difference between two readings
// means something only when both come from the same thread.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

Verdict Reject(std::string reason) {
    return {false, std::move(reason), 0};
}

// "id:level,id:level": stock when every level is 0.
bool NoUpgrades(const std::string& upgrades) {
    // Levels are compared as text: "3:0,4:0" passes, "3:0,4:1" fails at its second item, and so
    // does an item without a colon. An empty list passes.
    std::size_t at = 0;
    while (at < upgrades.size()) {
        const auto comma = upgrades.find(',', at);
        const std::string item =
            upgrades.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const auto colon = item.find(':');
        if (colon == std::string::npos || item.substr(colon + 1) != "0") return false;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return true;
}

std::uint32_t DeclaredBodySize(const std::string& bytes) {
    // Little-endian: bytes 00 00 10 00 give 1048576. The casts through unsigned char keep a byte
    // of 0x80 or more from spreading its sign into the higher bits. The length is not checked
    // here, so Admit runs HeaderProblem first.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[6])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[7])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[8])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[9])) << 24;
}

std::mutex& SimulationLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

Admitted Admit(const Claim& claim, const Limits& limits) {
    auto no = [](std::string reason) { return Admitted{std::nullopt, std::move(reason)}; };
    const std::string& bytes = claim.replay;
    if (bytes.size() > limits.maxReplayBytes) return no("too-large");
    if (!platform::Replay::HeaderProblem(bytes).empty()) return no("bad-replay");
    // Refused before anything is inflated: a few KB may claim gigabytes.
    if (DeclaredBodySize(bytes) > limits.maxInflated) return no("too-large");
    std::string error;
    auto replay = platform::Replay::Decode(bytes, error);
    if (!replay) return no("bad-replay");
    if (replay->frameTimes.size() > limits.maxFrames || replay->events.size() > limits.maxEvents)
        return no("too-long");

    // The cheap checks first: what the replay says of itself. The run played again decides.
    if (replay->Tag("daily") != claim.date || replay->Tag("road") != "daily stream") return no("wrong-date");
    if (replay->ProfileInt(std::string(keys::kSelectedCar), limits.stockCar) != limits.stockCar)
        return no("not-stock");
    if (replay->ProfileInt(std::string(keys::kGameSpeed), 100) != 100) return no("not-full-speed");
    if (replay->ProfileInt(std::string(keys::kAssistedSteering), 0) != 0) return no("assisted-steering");
    if (replay->ProfileInt(std::string(keys::kTraffic), 100) != 100) return no("less-traffic");
    // Every frame's time is in the replay, paused ones too: a run cannot have taken longer than
    // the time from its ticket to its arrival.
    const double allowed =
        static_cast<double>(claim.receivedMs - claim.issuedMs) / 1000.0 + limits.clockSlack;
    // A ticket issued at 1000 ms and a replay received at 61000 ms allow 62 seconds with a slack
    // of 2. Written as a negated <= so that a NaN length is refused too.
    if (!(replay->seconds() <= allowed)) return no("too-fast");
    return {std::move(replay), ""};
}

Verdict Verify(const Claim& claim, const Limits& limits) {
    auto admitted = Admit(claim, limits);
    if (!admitted.replay) return Reject(admitted.reason);
    std::string error;
    // Taken before the clock is first read and held until the comparison is done; Admit has
    // already run outside it.
    std::lock_guard hold(SimulationLock());
    const double start = ThreadCpuSeconds();
    auto world = app::ReplayWorld::Create(std::move(*admitted.replay), error);
    if (!world) return Reject("bad-replay");
    while (!world->done()) {
        for (int i = 0; i < 32 && world->Step(); ++i) {
        }
        // Read once per batch of up to 32 steps, so a run may overshoot the budget by one batch.
        // The last batch is checked as well: a run that finishes over budget is still refused.
        if (ThreadCpuSeconds() - start > limits.cpuSeconds) return Reject("too-much-cpu");
    }
    const auto& row = world->result();
    if (!row) return Reject("no-run");
    if (row->daily != claim.date) return Reject("wrong-date");
    if (row->car != limits.stockCar || !NoUpgrades(row->upgrades)) return Reject("not-stock");
    // The profile's speed is only where the run started: one slowed in its pause is slow too.
    if (!history::RunCountsForRanking(*row))
        return Reject(row->speed != 100 ? "not-full-speed"
                      : row->assisted   ? "assisted-steering"
                                        : "less-traffic");
    if (!app::SameRun(*row, claim.summary)) return Reject("summary-mismatch");
    // The distance that counts comes from the run played here, not from the claim.
    return {true, "", row->distance};
}

}  // namespace lr::server
