// The stored-array decoders read whatever a profile file holds, so any bytes must decode to an
// array or to "empty and logged", and whatever decodes must write back to the same value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/Base64.h"
#include "platform/store/MemoryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lr::platform;
    const std::string value(reinterpret_cast<const char*>(data), size);

    if (auto bytes = Base64Decode(value)) {
        if (Base64Encode(*bytes) != value) __builtin_trap();  // strict: only canonical text decodes
    }

    MemoryStore store;
    Log log;
    log.echo = false;
    ArrayPrefs prefs(store, log);

    store.SetString("ints", value);
    const auto ints = prefs.GetIntArray("ints");
    if (!ints.empty() || !log.Contains("Corrupt")) {
        MemoryStore again;
        ArrayPrefs rewrite(again, log);
        rewrite.SetIntArray("ints", ints);
        if (rewrite.GetIntArray("ints") != ints) __builtin_trap();
    }

    log.Clear();
    store.SetString("strings", value);
    const auto strings = prefs.GetStringArray("strings");
    MemoryStore again;
    ArrayPrefs rewrite(again, log);
    if (rewrite.SetStringArray("strings", strings) && rewrite.GetStringArray("strings") != strings) {
        __builtin_trap();
    }
    return 0;
}
