// Rich text comes from data files and from formatted numbers; no markup, however broken, may
// crash the parser or invent text: every byte a reader sees was in the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lr::platform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ParsedRichText parsed = ParseRichText(text);
    std::size_t shown = 0;
    for (const RichTextRun& run : parsed.runs) {
        shown += run.text.size();
        if (run.link < -1 || run.link >= static_cast<int>(parsed.links.size())) __builtin_trap();
        if (!run.sprite.empty() && !run.text.empty()) __builtin_trap();
    }
    if (shown > text.size()) __builtin_trap();
    if (StripRichText(text).size() > text.size()) __builtin_trap();
    return 0;
}
