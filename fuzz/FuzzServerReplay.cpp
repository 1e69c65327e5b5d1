// The replay of a submission is a stranger's bytes: before anything is played again they must
// be refused with a reason or admitted as a replay within every cap, never crash or grow memory
// beyond the caps (a zlib bomb is refused from its header).
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/Verify.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lr::server;
    Claim claim;
    claim.date = "2027-01-02";
    claim.replay.assign(reinterpret_cast<const char*>(data), size);
    claim.issuedMs = 0;
    claim.receivedMs = 24LL * 3600 * 1000;
    Limits limits;
    limits.maxInflated = 1u << 20;
    const Admitted a = Admit(claim, limits);
    if (a.replay.has_value() == !a.reason.empty()) __builtin_trap();  // one or the other
    if (a.replay && (a.replay->frameTimes.size() > limits.maxFrames || !a.replay->Problem().empty() ||
                     a.replay->Tag("daily") != claim.date))
        __builtin_trap();
    return 0;
}
