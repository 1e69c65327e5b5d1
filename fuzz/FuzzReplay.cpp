// Replay files come from other players: any bytes must decode to a replay the game can play or
// to nothing with a reason, never a crash, and what decodes must survive being written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/replay/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto replay = lr::platform::Replay::Decode(bytes, error);
    if (!replay) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (!replay->Problem().empty()) __builtin_trap();  // decoded means playable
    (void)lr::platform::Printable(replay->Tag("daily"));
    std::string again;
    const auto back = lr::platform::Replay::Decode(replay->Encode(), again);
    if (!back || back->frameTimes != replay->frameTimes || back->events.size() != replay->events.size() ||
        back->profile != replay->profile || back->tags != replay->tags)
        __builtin_trap();
    return 0;
}
