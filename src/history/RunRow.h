#pragma once

#include <cstdint>
#include <string>

#include "history/RunOutcome.h"

namespace lr::history {

// What the run controller knows of a run when it is saved.
struct RunResult {
    int distance = 0;
    int coins = 0;
    int boosts = 0;
    int cones = 0;
    int experience = 0;
    HeliReached helicopter = HeliReached::NotReached;
    EndedBy endedBy = EndedBy::Traffic;
    double crashedAt = -1;  // game time of the crash
    int speed = 100;        // the slowest game speed of the run, percent
    bool assisted = false;  // played with assisted steering
    int traffic = 100;      // the traffic level, percent
};

// One finished run as the history keeps it (table runs).
struct RunRow {
    std::int64_t id = 0;
    std::string finishedAt;  // UTC, ISO 8601 ("2026-12-23T15:04:05Z")
    std::uint64_t seed = 0;  // the random generator's state when the run began
    std::string daily;       // "YYYY-MM-DD" for a daily road, else empty (NULL)
    int car = 0;
    std::string upgrades;  // "id:level" per upgrade, comma-separated
    int distance = 0;
    int coins = 0;
    int sapphires = 0;
    int boosts = 0;
    int cones = 0;
    // As stored: Text() of a HeliReached and of an EndedBy ("other": a crash without an object).
    std::string helicopter = "not reached";
    int experience = 0;
    double seconds = 0;  // game seconds from the start to the crash
    std::string endedBy = "traffic";
    // The slowest game speed the run was played at, percent (100: full speed; rows and replays
    // from before the setting read 100).
    int speed = 100;
    // Played with assisted steering (rows and replays from before the setting: false).
    bool assisted = false;
    // The traffic level, percent (rows and replays from before the setting: 100).
    int traffic = 100;
    // Added by a rewarded video after the run was saved; not part of the run its replay drives.
    int videoCoins = 0;
    int videoExperience = 0;
    std::string replay;  // the encoded replay; empty when not asked for
};

}  // namespace lr::history
