#pragma once

#include <string>

namespace lr::platform {

// An integer with thousands separators and no decimals ("12,345"), as every counter on screen
// shows it (distances, coins, experience). Short results stay in the string's own buffer, so
// per-frame counters do not allocate.
inline std::string GroupedNumber(long long value) {
    char digits[32];
    int n = 0;
    unsigned long long v =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    int group = 0;
    do {
        if (group == 3) {
            digits[n++] = ',';
            group = 0;
        }
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
        ++group;
    } while (v > 0);
    std::string out;
    if (value < 0) out.push_back('-');
    while (n > 0) out.push_back(digits[--n]);
    return out;
}

}  // namespace lr::platform
