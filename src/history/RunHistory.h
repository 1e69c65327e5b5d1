#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/RunRow.h"
#include "platform/store/ProfileTables.h"

namespace lr::history {

// The table runs in the profile file: its schema and versions, and every question the game
// asks of it. All values are bound as parameters.
class RunHistory {
public:
    explicit RunHistory(platform::ProfileTables& tables) : db(tables) {}

    // The schema this build writes (user_version 1: the table runs; 2: a video's reward; 3: the
    // run's game speed).
    static const platform::TableSchema& Schema();

    // Adds the row, under row.id when that is set, and returns its id (0 when it cannot be
    // written). A row the file does not take now waits with its change under that id.
    std::int64_t Insert(const RunRow& row);
    // The highest id in the file (0: no rows).
    std::int64_t LastId();
    // A rewarded video tripled the run's coins after its row was written: its extra coins
    // and experience join the row (false when the row could not be changed).
    bool AddVideoReward(std::int64_t id, int coins, int experience);
    // Rows without their replays, newest first (limit < 0: all).
    std::vector<RunRow> Recent(int limit = -1);
    // The best runs by distance (the earlier of two equal runs first).
    std::vector<RunRow> Best(int limit);
    std::optional<RunRow> ById(std::int64_t id, bool withReplay);

    struct Daily {
        int attempts = 0;
        int best = 0;
    };
    Daily DailyOf(const std::string& date);
    // The longest run of that day's road that kept its replay (the earlier of two equal ones).
    std::optional<RunRow> BestDaily(const std::string& date, bool withReplay);

    struct Totals {
        int runs = 0;
        long long distance = 0;
        long long coins = 0;  // with what videos added
        int helicoptersSurvived = 0;
        int longestStreak = 0;  // consecutive days (UTC) with at least one run
    };
    Totals LifetimeTotals();

private:
    platform::ProfileTables& db;
};

// Whether a run may stand on a ranked board: only one played at full game speed (a slower
// world is an easier road), with all of the traffic, and without assisted steering (the car
// dodged for the player). The one rule every board and upload asks.
bool RunCountsForRanking(const RunRow& row);

// The longest run of consecutive calendar days among "YYYY-MM-DD" dates (any order, repeats allowed).
int LongestStreak(std::vector<std::string> dates);

}  // namespace lr::history
