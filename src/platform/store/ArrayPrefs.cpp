/*
 * Turns integer and string arrays into single text values of the store and back. Integers become
 * one Base64 block of a kind byte and the elements; strings become a Base64 header of lengths, a
 * bar and the joined text. The header is written with lengths from Utf16Length, and GetStringArray
 * cuts the text with the same NextCharacter steps, so both sides must keep counting alike. Nothing
 * is cached here: each read decodes the stored value again.
 */
#include "platform/store/ArrayPrefs.h"

#include <cstdint>
#include <type_traits>

#include "platform/store/Base64.h"

namespace lr::platform {

namespace {

static_assert(sizeof(int) == 4, "the integer array stores 32-bit elements");

constexpr std::uint8_t kIntArrayKind = 1;
constexpr std::uint8_t kStringArrayKind = 3;
// A length has one header byte, and 255 is the largest value that fits.
constexpr std::size_t kMaxElementUnits = 255;

// Both counts are at least 1, even for a malformed byte, so a loop that adds them up moves forward
// and ends.
struct Step {
    std::size_t bytes;  // length of the UTF-8 sequence at the position
    std::size_t units;  // UTF-16 code units it stands for
};

// The well-formed UTF-8 sequences are those of the Unicode standard's table: no overlong
// forms, no encoded surrogates, nothing above U+10FFFF.
Step NextCharacter(std::string_view s, std::size_t pos) {
    // The caller must pass a position inside the text, as the first byte is read unchecked. The
    // cast matters where char is signed: 0xC3 would otherwise be negative and miss the range
    // tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as malformed.
    const auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return i < s.size() && byte(i) >= lo && byte(i) <= hi;
    };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {1, 1};
    // C3 A9 gives {2, 1}, while C3 at the end of the text gives {1, 1}. C0 and C1 could only start
    // overlong forms and fall through to the last return.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(pos + 1) ? Step{2, 1} : Step{1, 1};
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // After E0 a second byte below A0 would encode less than U+0800, and after ED one above 9F
        // would be a surrogate.
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return cont(pos + 1, lo, hi) && cont(pos + 2) ? Step{3, 1} : Step{1, 1};
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // The same narrowing keeps the result from U+10000 (F0 90) to U+10FFFF (F4 8F). These
        // characters need a surrogate pair, hence two units.
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return cont(pos + 1, lo, hi) && cont(pos + 2) && cont(pos + 3) ? Step{4, 2} : Step{1, 1};
    }
    return {1, 1};
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Step step = NextCharacter(utf8, pos);
        pos += step.bytes;
        units += step.units;
    }
    return units;
}

void ArrayPrefs::Corrupt(std::string_view key) {
    log.Error("Corrupt preference file for " + std::string(key));
}

// The value 258 is stored as the bytes 2, 1, 0, 0. An empty array still stores its kind byte, so
// the key exists afterwards.
bool ArrayPrefs::SetIntArray(std::string_view key, const std::vector<int>& values) {
    std::vector<std::uint8_t> block;
    block.reserve(1 + 4 * values.size());
    block.push_back(kIntArrayKind);
    for (int v : values) {
        // Spelled out byte by byte so the file is little-endian whatever the host is.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    store.SetString(key, Base64Encode(block));
    return true;
}

std::vector<int> ArrayPrefs::GetIntArray(std::string_view key) {
    // A key never set is a normal case and gives an empty array without a log entry.
    if (!store.HasKey(key)) return {};
    const auto block = Base64Decode(store.GetString(key));
    // One kind byte and whole elements: 1 byte is an empty array, 9 bytes are two integers, 7 are
    // corrupt. Emptiness is tested first because size() - 1 would wrap around at zero.
    if (!block || block->empty() || (block->size() - 1) % 4 != 0) {
        Corrupt(key);
        return {};
    }
    if ((*block)[0] != kIntArrayKind) {
        log.Error(std::string(key) + " is not a " + "Int32" + " array");
        return {};
    }
    std::vector<int> values;
    values.reserve((block->size() - 1) / 4);
    for (std::size_t i = 1; i < block->size(); i += 4) {
        std::uint32_t u = 0;
        // Each byte is widened to unsigned before the shift, so a high top byte cannot run into a
        // sign bit. Four bytes of FF come back as -1.
        for (std::size_t b = 0; b < 4; ++b) u |= std::uint32_t{(*block)[i + b]} << (8 * b);
        values.push_back(static_cast<int>(u));
    }
    return values;
}

namespace {

// The two overloads give WriteStrings one way to reach the text, with null standing for a missing
// entry.
const std::string* TextOf(const std::string& element) {
    return &element;
}
const std::string* TextOf(const std::optional<std::string>& element) {
    return element ? &*element : nullptr;
}

}  // namespace

// Every element is checked before `out` is cleared or the store is touched, so a refused array
// changes neither.
template <class Element>
bool ArrayPrefs::WriteStrings(std::string_view key, std::span<const Element> values, std::string& out) {
    for (const Element& element : values) {
        const std::string* text = TextOf(element);
        if (!text) {
            log.Error("Can't save null entries in the string array when setting " + std::string(key));
            return false;
        }
        if (Utf16Length(*text) > kMaxElementUnits) {
            log.Error("Strings cannot be longer than 255 characters when setting " + std::string(key));
            return false;
        }
    }
    // The header's bytes (the kind, then each element's length) go through Base64 as they
    // come, three at a time, so nothing but `out` holds them.
    const std::size_t headerSize = 1 + values.size();
    // Index 0 is the kind and index i belongs to values[i - 1]. The lengths were checked above, so
    // each fits the byte that AppendBase64 keeps.
    const auto headerByte = [&](std::size_t i) -> std::uint32_t {
        return i == 0 ? kStringArrayKind : static_cast<std::uint32_t>(Utf16Length(*TextOf(values[i - 1])));
    };
    out.clear();
    AppendBase64(headerSize, headerByte, out);
    // The bar is not a Base64 character, so the first one ends the header even when elements
    // contain bars themselves.
    out += '|';
    for (const Element& element : values) out += *TextOf(element);
    store.SetString(key, out);
    return true;
}

bool ArrayPrefs::SetStringArray(std::string_view key, const std::vector<std::optional<std::string>>& values) {
    std::string out;
    // The span is spelled out because Element cannot be deduced from a vector.
    return WriteStrings(key, std::span<const std::optional<std::string>>(values), out);
}

bool ArrayPrefs::SetStringArray(std::string_view key, const std::vector<std::string>& values) {
    std::string out;
    return WriteStrings(key, std::span<const std::string>(values), out);
}

bool ArrayPrefs::SetStringArray(std::string_view key, std::span<const std::string> values,
                                std::string& buffer) {
    return WriteStrings(key, values, buffer);
}

std::vector<std::string> ArrayPrefs::GetStringArray(std::string_view key) {
    if (!store.HasKey(key)) return {};
    const std::string stored = store.GetString(key);
    const std::size_t bar = stored.find('|');
    // The shortest header ("Aw==") already takes four characters.
    if (bar == std::string::npos || bar <= 3) {
        Corrupt(key);
        return {};
    }
    const auto header = Base64Decode(std::string_view(stored).substr(0, bar));
    if (!header || header->empty()) {
        Corrupt(key);
        return {};
    }
    if ((*header)[0] != kStringArrayKind) {
        log.Error(std::string(key) + " is not a string array");
        return {};
    }
    std::vector<std::string> values;
    values.reserve(header->size() - 1);
    std::size_t pos = bar + 1;
    // For "AwMD|1,23,0" the header is 3, 3, 3 and the text starts at position 5: the first element
    // takes positions 5 to 7, the second 8 to 10. A length of 0 skips the inner loop and gives an
    // empty string.
    for (std::size_t i = 1; i < header->size(); ++i) {
        const std::size_t start = pos;
        std::size_t units = 0;
        while (units < (*header)[i]) {
            if (pos >= stored.size()) {
                Corrupt(key);
                return {};
            }
            const Step step = NextCharacter(stored, pos);
            units += step.units;
            pos += step.bytes;
        }
        // A length that ends inside a surrogate pair cannot have been written from this text.
        if (units != (*header)[i]) {
            Corrupt(key);
            return {};
        }
        values.push_back(stored.substr(start, pos - start));
    }
    return values;
}

}  // namespace lr::platform
