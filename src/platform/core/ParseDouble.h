#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lr::platform {

// A decimal number (fixed or scientific notation) filling the whole text, as std::from_chars
// reads it. The web toolchain's libc++ has no floating-point from_chars; there strtod reads the
// same notations (the game never changes the C locale), with hexadecimal, leading blanks and
// signs refused as from_chars refuses them.
inline bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    auto [p, ec] =
        std::from_chars(text.data(), end, out, std::chars_format::fixed | std::chars_format::scientific);
    return ec == std::errc() && p == end;
#else
    const char first = text.front();
    if (first == '+' || first == ' ' || first == '\t' || first == '\n') return false;
    if (text.find_first_of("xXpP") != std::string_view::npos) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
#endif
}

}  // namespace lr::platform
