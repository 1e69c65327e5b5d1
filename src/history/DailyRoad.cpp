/*
 * Turns a UTC date into fixed seeds and picks the random stream and the rule a run's road is laid
 * by. Both seeds hash the same date behind different prefixes, so one day gives two separate
 * streams. The world's RunLog supplies the stream and the rule when it has them; otherwise the
 * world's own generator and the current rule serve.
 */
#include "history/DailyRoad.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "history/RunLog.h"
#include "platform/core/World.h"

namespace lr::history {

namespace {
// FNV-1a over the text, then one splitmix step: a fixed function of the text alone, the same on
// every machine and compiler.
std::uint64_t SeedOf(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : text) {
        // The cast keeps bytes above 127 from being sign-extended, which would make the hash
        // depend on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}
}  // namespace

std::uint64_t DailySeed(const std::string& date) {
    return SeedOf("lanerush daily " + date);
}

std::uint64_t DailyRoadSeed(const std::string& date) {
    return SeedOf("lanerush daily road " + date);
}

platform::Random& RoadRandom(platform::World& world) {
    auto* log = world.GetSystem<RunLog>();
    return log && log->roadStream() ? *log->roadStream() : world.random;
}

int RoadRule(platform::World& world) {
    auto* log = world.GetSystem<RunLog>();
    return log ? log->roadRule : RunLog::kRoadRule;
}

namespace {
std::tm UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    return tm;
}
}  // namespace

std::string TodayUtc() {
    const std::tm tm = UtcNow();
    char buf[48];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

std::string NowUtc() {
    const std::tm tm = UtcNow();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<std::string> ParseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits are checked before stoi, which would throw on letters and accept a sign or leading
    // space.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)),
              d = std::stoi(text.substr(8, 2));
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // 2026-02-29 has the right shape but stops here, since 2026 is not a leap year.
    if (!ymd.ok()) return std::nullopt;
    return text;
}

}  // namespace lr::history
