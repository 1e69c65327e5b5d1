// The input is a replay's body (no header, uncompressed: the fuzzer need not forge a CRC). Any
// start state and events must play for a bounded number of frames without hanging or undefined
// behaviour: first raw on a bare engine world (nothing checked, the fixed-step loop and the
// input must cope alone), then, when the start state is one the game can produce, in the game.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ReplayWorld.h"
#include "content/DataLoader.h"
#include "platform/core/World.h"
#include "platform/replay/Replay.h"

namespace {
constexpr std::size_t kFrames = 240;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using lr::platform::Replay;
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto replay = Replay::Parse(body, error);
    if (!replay || replay->frameTimes.empty()) return 0;
    if (replay->frameTimes.size() > kFrames) replay->frameTimes.resize(kFrames);
    std::size_t keep = 0;
    while (keep < replay->events.size() && replay->frameOfEvent[keep] < kFrames) ++keep;
    replay->events.resize(keep);
    replay->frameOfEvent.resize(keep);

    {
        lr::platform::World bare(1);
        bare.log.echoInfo = false;
        lr::platform::RestoreStart(bare, *replay);
        std::size_t next = 0;
        for (std::size_t f = 0; f < replay->frameTimes.size(); ++f)
            lr::platform::PlayFrame(bare, *replay, f, next);
    }

    if (!replay->Problem().empty()) return 0;
    if (!lr::content::LoadedGameData(&error)) __builtin_trap();
    auto world = lr::app::ReplayWorld::Create(std::move(*replay), error);
    if (!world) return 0;
    world->RunToEnd();
    return 0;
}
