#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace lr::platform {

// Arrays kept as single string values of the settings store, in the forms the profile has
// always used:
//   integers: Base64 of [1][n little-endian int32]           (0, 5 -> "AQAAAAAFAAAA")
//   strings:  Base64 of [3][one length byte per element] "|" the elements back to back
//                                                            ("1,2", "3,0" -> "AwMD|1,23,0")
// Element lengths are UTF-16 code units (what the format was defined in); text here is UTF-8.
// A value that cannot be read back is logged and reads as an empty array.
class ArrayPrefs {
public:
    ArrayPrefs(SettingsStore& store, Log& log) : store(store), log(log) {}

    bool SetIntArray(std::string_view key, const std::vector<int>& values);
    std::vector<int> GetIntArray(std::string_view key);

    // Fails, leaving the stored value as it was, when an entry is missing (nullopt) or is 256
    // UTF-16 code units or longer.
    bool SetStringArray(std::string_view key, const std::vector<std::optional<std::string>>& values);
    bool SetStringArray(std::string_view key, const std::vector<std::string>& values);
    // The same, encoded in `buffer` (the caller's, kept between saves so that a save made in the
    // middle of play reuses its room).
    bool SetStringArray(std::string_view key, std::span<const std::string> values, std::string& buffer);
    std::vector<std::string> GetStringArray(std::string_view key);

private:
    template <class Element>
    bool WriteStrings(std::string_view key, std::span<const Element> values, std::string& out);
    void Corrupt(std::string_view key);

    SettingsStore& store;
    Log& log;
};

// Length of UTF-8 text in UTF-16 code units. A byte that is not part of a well-formed sequence
// counts as one unit (a decoder turns it into one U+FFFD), so writing and reading agree.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace lr::platform
