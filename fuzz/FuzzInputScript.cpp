// Input scripts are hand-written files; a bad line must be an error naming it, never a crash,
// and a script that parses plays its events in time order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = lr::app::InputScript::Parse(text, "fuzz", error);
    if (!script) {
        if (error.rfind("fuzz:", 0) != 0) __builtin_trap();  // the message names the script
        return 0;
    }
    double last = -1e300;
    for (const auto& event : script->events()) {
        if (!(event.time >= last)) __builtin_trap();
        last = event.time;
    }
    return 0;
}
