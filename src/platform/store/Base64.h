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
// Base64Encode of `size` bytes, the i-th one byteAt(i), appended to `out`: for bytes worked out
// as they are encoded, with nothing to hold them.
template <class ByteAt>
void AppendBase64(std::size_t size, ByteAt&& byteAt, std::string& out) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(byteAt(i)) & 0xFFu; };
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) AppendBase64Group((at(i) << 16) | (at(i + 1) << 8) | at(i + 2), 3, out);
    if (size - i == 1) AppendBase64Group(at(i) << 16, 1, out);
    if (size - i == 2) AppendBase64Group((at(i) << 16) | (at(i + 1) << 8), 2, out);
}

// Strict: the text must be exactly what Base64Encode produces for some block (no whitespace,
// no missing or extra padding, no characters outside the alphabet, no stray bits in the last
// character). Anything else is nullopt, so a damaged value is never half-read.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace lr::platform
