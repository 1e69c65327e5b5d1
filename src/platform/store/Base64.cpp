/*
 * Encodes bytes to Base64 three at a time and decodes them strictly. Base64Encode runs the
 * AppendBase64 template, which hands each group to AppendBase64Group; the decoder looks digits up
 * in a table built at compile time from the same alphabet, so the two directions cannot drift
 * apart.
 */
#include "platform/store/Base64.h"

#include <array>

namespace lr::platform {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> table{};
    // Zero is the value of the digit 'A', so characters outside the alphabet need a mark of their
    // own.
    for (auto& v : table) v = -1;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> kReverse = MakeReverse();

}  // namespace

// The single byte 3 arrives as 0x030000: its digits are 0 and 48, which gives "Aw" and then two
// padding characters.
void AppendBase64Group(std::uint32_t v, int count, std::string& out) {
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += count >= 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += count >= 3 ? kAlphabet[v & 63] : '=';
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups, so 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    AppendBase64(
        bytes.size(), [&](std::size_t i) { return bytes[i]; }, out);
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // Text that is not empty has at least four characters here, so looking at the last but one is
    // in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (k >= digits) {
                // Shifting for padding too leaves the bytes at the same bit positions as in a full
                // group.
                v <<= 6;  // the padding characters themselves were checked above
                continue;
            }
            const std::int8_t d = kReverse[static_cast<unsigned char>(text[i + k])];
            if (d < 0) return std::nullopt;  // includes "=" anywhere but the tail
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (digits >= 3) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (digits == 4) out.push_back(static_cast<std::uint8_t>(v));
        // Bits that no output byte carries must be zero, or two texts would mean one block.
        if (digits == 2 && (v & 0xFFFF) != 0) return std::nullopt;
        // "AAB=" fails here: its third digit leaves 0x40 in the low byte.
        if (digits == 3 && (v & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace lr::platform
