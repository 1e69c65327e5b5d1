// The replay of a submission is a stranger's bytes: before anything is played again they must
// be refused with a reason or admitted as a replay within every cap, never crash or grow memory
// beyond the caps (a zlib bomb is refused from its header). An input whose first byte is odd is
// a replay's body, sent with a true header and CRC, so that mutations reach past the checksum
// into the body, the caps and the rules; an even one is the file as sent.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "server/Verify.h"

namespace {

std::string Wrapped(const std::string& body) {
    uLongf packedSize = compressBound(body.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(body.data()), body.size(), 1);
    packed.resize(packedSize);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    std::string out = "LRRP";
    out.push_back(static_cast<char>(lr::platform::Replay::kFormatVersion & 0xff));
    out.push_back(static_cast<char>(lr::platform::Replay::kFormatVersion >> 8));
    for (const std::uint32_t v : {static_cast<std::uint32_t>(body.size()), crc})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out + packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lr::server;
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Claim claim;
    claim.date = "2027-01-02";
    claim.replay = (data[0] & 1) ? Wrapped(rest) : rest;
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
