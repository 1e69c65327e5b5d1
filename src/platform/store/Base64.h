#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lr::platform {

// Standard Base64 (RFC 4648 alphabet, "=" padding), as the profile's arrays are stored.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// One group of Base64Encode's output appended to `out`: `count` (1 to 3) bytes, the first in
// bits 16-23 of `bits`, padded as the end of a block is.
void AppendBase64Group(std::uint32_t bits, int count, std::string& out);

// Strict: the text must be exactly what Base64Encode produces for some block (no whitespace,
// no missing or extra padding, no characters outside the alphabet, no stray bits in the last
// character). Anything else is nullopt, so a damaged value is never half-read.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace lr::platform
