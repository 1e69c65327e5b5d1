#pragma once

#include <string>

#include "platform/i18n/Language.h"

namespace lr::platform {

// An integer with thousands separators and no decimals, as every counter on screen shows it
// (distances, coins, experience), grouped as the active language writes numbers ("12,345",
// "12.345", "12 345"). Short results stay in the string's own buffer, so per-frame counters do
// not allocate.
inline std::string GroupedNumber(long long value) {
    return i18n::FormatNumber(value);
}

}  // namespace lr::platform
