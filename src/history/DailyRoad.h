#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lr::history {

// The road of the day: every player gets the same seed on the same UTC date.
std::uint64_t DailySeed(const std::string& date);
// Today's date in UTC as "YYYY-MM-DD".
std::string TodayUtc();
// Now in UTC as ISO 8601 ("2026-12-23T15:04:05Z").
std::string NowUtc();
// The date as "YYYY-MM-DD" when it is a real calendar date written that way.
std::optional<std::string> ParseDate(const std::string& text);

}  // namespace lr::history
