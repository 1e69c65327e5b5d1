#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lr::platform {
class Random;
class World;
}  // namespace lr::platform

namespace lr::history {

// The road of the day: every player gets the same seed on the same UTC date.
std::uint64_t DailySeed(const std::string& date);
// The seed of the day's own stream for the road spawner's draws.
std::uint64_t DailyRoadSeed(const std::string& date);

// The generator the road's traffic, cones and pickups are drawn from. On a daily road it is a
// stream of its own: what the car does (its speed decides where the helicopter's draws fall
// between the road's) cannot shift the road, so every player meets the same one all day. Any
// other run draws from the world's generator, as it always has.
platform::Random& RoadRandom(platform::World& world);
// The rule the spawner lays this run's road by (RunLog::kRoadRule); a world that keeps no run
// history drives the current one.
int RoadRule(platform::World& world);
// Today's date in UTC as "YYYY-MM-DD".
std::string TodayUtc();
// Now in UTC as ISO 8601 ("2026-12-23T15:04:05Z").
std::string NowUtc();
// The date as "YYYY-MM-DD" when it is a real calendar date written that way.
std::optional<std::string> ParseDate(const std::string& text);

}  // namespace lr::history
