/*
 * Stores finished runs as rows of one SQLite table and answers the game's questions about them:
 * latest, best, by id, by day, and lifetime sums. Schema describes the table and yields the SQL
 * that brings a file up to it. Reads of whole rows share one column list and one converter, so a
 * row is built the same way whichever query found it. Replays are big, so the list queries leave
 * them out and only the single-run lookups can return one. Two plain functions at the end decide
 * whether a run may be ranked and how long a streak of days is.
 */
#include "history/RunHistory.h"

#include <algorithm>
#include <chrono>

#include "history/DailyRoad.h"

namespace lr::history {

namespace {

// The order here is a contract with FromRow, which reads by position: id is 0 and traffic is 19. A
// new column goes at the end, and then the replay that ById and BestDaily append moves up from 20,
// so FromRow must change too.
constexpr const char* kColumns =
    "id, finished_at, seed, daily, car, upgrades, distance, coins, sapphires, boosts, cones, helicopter, "
    "experience, seconds, ended_by, video_coins, video_experience, speed, assisted, traffic";

// Pass withReplay only for a query that selected replay right after kColumns, since it is read
// from position 20.
RunRow FromRow(const platform::SqlRow& r, bool withReplay) {
    RunRow row;
    row.id = r.Int(0);
    row.finishedAt = r.Text(1);
    // SQLite integers are signed 64-bit, so Insert casts the seed to signed and this casts it
    // back. A seed of 2^64 - 1 is stored as -1 and returns unchanged.
    row.seed = static_cast<std::uint64_t>(r.Int(2));
    row.daily = r.Text(3);
    row.car = static_cast<int>(r.Int(4));
    row.upgrades = r.Text(5);
    row.distance = static_cast<int>(r.Int(6));
    row.coins = static_cast<int>(r.Int(7));
    row.sapphires = static_cast<int>(r.Int(8));
    row.boosts = static_cast<int>(r.Int(9));
    row.cones = static_cast<int>(r.Int(10));
    row.helicopter = r.Text(11);
    row.experience = static_cast<int>(r.Int(12));
    row.seconds = r.Real(13);
    row.endedBy = r.Text(14);
    row.videoCoins = static_cast<int>(r.Int(15));
    row.videoExperience = static_cast<int>(r.Int(16));
    row.speed = static_cast<int>(r.Int(17));
    row.assisted = r.Int(18) != 0;
    row.traffic = static_cast<int>(r.Int(19));
    if (withReplay) row.replay = r.Bytes(20);
    return row;
}

// The tail is pasted into the SQL as it stands, so keep it to fixed text and pass values through
// params.
std::vector<RunRow> Select(platform::ProfileTables& db, const std::string& tail,
                           const std::vector<platform::SqlValue>& params) {
    std::vector<RunRow> rows;
    db.Query(std::string("SELECT ") + kColumns + " FROM runs " + tail, params,
             [&](const platform::SqlRow& r) { rows.push_back(FromRow(r, false)); });
    return rows;
}

}  // namespace

const platform::TableSchema& RunHistory::Schema() {
    // Each step looks at what the file holds rather than at the version it claims: a tool that
    // resets user_version must not make a step run twice and fail.
    static const platform::TableSchema schema{
        4,
        {"runs"},
        [](int, const platform::TableSchema::Columns& existing) {
            std::vector<std::string> sql;
            const auto table = existing.find("runs");
            // The check for a missing table comes first because table is then the end iterator and
            // must not be dereferenced. For a new file this answers false for every column.
            const auto has = [&](const char* column) {
                return table != existing.end() && table->second.contains(column);
            };
            if (table == existing.end()) {
                // The table is created without the later columns; in a new file the ALTER steps
                // below add all five. Putting one of them in this text as well would make its
                // ALTER fail on a duplicate column.
                sql.emplace_back(
                    "CREATE TABLE runs ("
                    "id INTEGER PRIMARY KEY, finished_at TEXT NOT NULL, seed INTEGER NOT NULL, daily TEXT, "
                    "car INTEGER NOT NULL, upgrades TEXT NOT NULL, distance INTEGER NOT NULL, "
                    "coins INTEGER NOT NULL, sapphires INTEGER NOT NULL, boosts INTEGER NOT NULL, "
                    "cones INTEGER NOT NULL, helicopter TEXT NOT NULL, experience INTEGER NOT NULL, "
                    "seconds REAL NOT NULL, ended_by TEXT NOT NULL, replay BLOB)");
            }
            // Matches the ordering in Best, so the top rows can be read straight from the index
            // without sorting the table.
            sql.emplace_back("CREATE INDEX IF NOT EXISTS runs_by_distance ON runs (distance DESC, id)");
            // Only daily runs are indexed. A query with daily = ?1 can still use it, because
            // equality never matches NULL.
            sql.emplace_back(
                "CREATE INDEX IF NOT EXISTS runs_by_daily ON runs (daily) WHERE daily IS NOT NULL");
            // What a rewarded video added after the run was saved (its coins tripled). Kept
            // apart from the run's own coins and experience: those are what its replay drives to.
            if (!has("video_coins"))
                sql.emplace_back("ALTER TABLE runs ADD COLUMN video_coins INTEGER NOT NULL DEFAULT 0");
            if (!has("video_experience"))
                sql.emplace_back("ALTER TABLE runs ADD COLUMN video_experience INTEGER NOT NULL DEFAULT 0");
            // The slowest game speed of the run (percent); the runs from before the setting
            // were all played at full speed.
            if (!has("speed"))
                sql.emplace_back("ALTER TABLE runs ADD COLUMN speed INTEGER NOT NULL DEFAULT 100");
            // 1: the car steered itself out of trouble now and then (assisted steering); the
            // runs from before the setting had no such help.
            if (!has("assisted"))
                sql.emplace_back("ALTER TABLE runs ADD COLUMN assisted INTEGER NOT NULL DEFAULT 0");
            // The traffic level (percent); before the setting every road had all of it.
            if (!has("traffic"))
                sql.emplace_back("ALTER TABLE runs ADD COLUMN traffic INTEGER NOT NULL DEFAULT 100");
            return sql;
        },
        {{"runs", {"id",         "finished_at", "seed",      "daily",  "car",         "upgrades",
                   "distance",   "coins",       "sapphires", "boosts", "cones",       "helicopter",
                   "experience", "seconds",     "ended_by",  "replay", "video_coins", "video_experience",
                   "speed",      "assisted",    "traffic"}}}};
    return schema;
}

std::int64_t RunHistory::Insert(const RunRow& row) {
    using platform::SqlValue;
    // An ordinary run stores NULL rather than an empty string, which keeps it out of the partial
    // index on daily.
    const SqlValue daily = row.daily.empty() ? SqlValue{} : SqlValue{row.daily};
    const SqlValue replay = row.replay.empty() ? SqlValue{} : SqlValue{platform::Blob{row.replay}};
    // A NULL id makes SQLite pick the next one, as id is the INTEGER PRIMARY KEY.
    const SqlValue id = row.id > 0 ? SqlValue{row.id} : SqlValue{};
    // The values bind by position, with id at ?16 after the replay. The video columns are not
    // written and start at 0; AddVideoReward fills them later.
    const bool ok = db.Execute(
        "INSERT INTO runs (finished_at, seed, daily, car, upgrades, distance, coins, sapphires, boosts, "
        "cones, "
        "helicopter, experience, seconds, ended_by, replay, id, speed, assisted, traffic) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)",
        {row.finishedAt, static_cast<std::int64_t>(row.seed), daily, std::int64_t{row.car}, row.upgrades,
         std::int64_t{row.distance}, std::int64_t{row.coins}, std::int64_t{row.sapphires},
         std::int64_t{row.boosts}, std::int64_t{row.cones}, row.helicopter, std::int64_t{row.experience},
         row.seconds, row.endedBy, replay, id, std::int64_t{row.speed}, std::int64_t{row.assisted ? 1 : 0},
         std::int64_t{row.traffic}});
    if (!ok) return 0;
    // A row that came with its own id returns that id, since it may still be waiting and the
    // file's last insert id would not be its own.
    return row.id > 0 ? row.id : db.LastInsertId();
}

// Adds to what is stored instead of replacing it, so calling it twice for one video counts the
// reward twice.
bool RunHistory::AddVideoReward(std::int64_t id, int coins, int experience) {
    return db.Execute(
        "UPDATE runs SET video_coins = video_coins + ?2, video_experience = video_experience + ?3 "
        "WHERE id = ?1",
        {id, std::int64_t{coins}, std::int64_t{experience}});
}

std::int64_t RunHistory::LastId() {
    std::int64_t last = 0;
    // MAX over no rows is NULL, which COALESCE turns into 0. RunLog takes the larger of this and
    // the last id it gave out, plus one: 7 in the file and 9 given out make 10.
    db.Query("SELECT COALESCE(MAX(id), 0) FROM runs", {},
             [&](const platform::SqlRow& r) { last = r.Int(0); });
    return last;
}

std::vector<RunRow> RunHistory::Recent(int limit) {
    // Newest means highest id, so a changed clock does not reorder the list. SQLite reads a
    // negative LIMIT as no limit.
    return Select(db, "ORDER BY id DESC LIMIT ?1", {std::int64_t{limit}});
}

std::vector<RunRow> RunHistory::Best(int limit) {
    return Select(db, "ORDER BY distance DESC, id LIMIT ?1", {std::int64_t{limit}});
}

// The result stays empty when no row has the id. The query selects the replay either way;
// withReplay decides whether it is copied into the row.
std::optional<RunRow> RunHistory::ById(std::int64_t id, bool withReplay) {
    std::optional<RunRow> out;
    db.Query(std::string("SELECT ") + kColumns + ", replay FROM runs WHERE id = ?1", {id},
             [&](const platform::SqlRow& r) { out = FromRow(r, withReplay); });
    return out;
}

// Counts runs without a replay too, so best can exceed the distance of BestDaily: with 900 m
// unrecorded and 700 m recorded, this gives 900 and BestDaily finds the 700 m run.
RunHistory::Daily RunHistory::DailyOf(const std::string& date) {
    Daily d;
    db.Query("SELECT COUNT(*), COALESCE(MAX(distance), 0) FROM runs WHERE daily = ?1", {date},
             [&](const platform::SqlRow& r) {
                 d.attempts = static_cast<int>(r.Int(0));
                 d.best = static_cast<int>(r.Int(1));
             });
    return d;
}

std::optional<RunRow> RunHistory::BestDaily(const std::string& date, bool withReplay) {
    std::optional<RunRow> out;
    // The length of a NULL replay is NULL, which is not above 0, so runs stored without one drop
    // out here.
    db.Query(
        std::string("SELECT ") + kColumns +
            ", replay FROM runs WHERE daily = ?1 AND length(replay) > 0 ORDER BY distance DESC, id LIMIT 1",
        {date}, [&](const platform::SqlRow& r) { out = FromRow(r, withReplay); });
    return out;
}

RunHistory::Totals RunHistory::LifetimeTotals() {
    Totals t;
    // A comparison is 1 or 0 in SQLite, so summing it counts the matching rows. Each SUM needs
    // COALESCE because it is NULL over an empty table.
    db.Query(
        "SELECT COUNT(*), COALESCE(SUM(distance), 0), COALESCE(SUM(coins + video_coins), 0), "
        "COALESCE(SUM(helicopter = 'survived'), 0) FROM runs",
        {}, [&](const platform::SqlRow& r) {
            t.runs = static_cast<int>(r.Int(0));
            t.distance = r.Int(1);
            t.coins = r.Int(2);
            t.helicoptersSurvived = static_cast<int>(r.Int(3));
        });
    std::vector<std::string> days;
    // The first ten characters of an ISO 8601 time are its date, so many runs on one day give one
    // entry.
    db.Query("SELECT DISTINCT substr(finished_at, 1, 10) FROM runs", {},
             [&](const platform::SqlRow& r) { days.push_back(r.Text(0)); });
    t.longestStreak = LongestStreak(std::move(days));
    return t;
}

// The stored speed is the slowest of the run, so one stretch at 90 percent is enough to rule it
// out. Rows from before these settings pass, as their column defaults are 100, 0 and 100.
bool RunCountsForRanking(const RunRow& row) {
    return row.speed == 100 && !row.assisted && row.traffic == 100;
}

int LongestStreak(std::vector<std::string> dates) {
    using namespace std::chrono;
    std::vector<int> days;
    for (const std::string& d : dates) {
        // Text that is not a date is skipped before std::stoi, which throws when it finds no
        // digits.
        if (!ParseDate(d)) continue;
        const year_month_day ymd{year{std::stoi(d.substr(0, 4))},
                                 month{static_cast<unsigned>(std::stoi(d.substr(5, 2)))},
                                 day{static_cast<unsigned>(std::stoi(d.substr(8, 2)))}};
        // Counting days since the epoch makes the step over a month or year end a plain difference
        // of 1.
        days.push_back(sys_days{ymd}.time_since_epoch().count());
    }
    std::sort(days.begin(), days.end());
    // A repeated day would differ from its neighbour by 0 and break the streak. Days 12, 10, 11,
    // 11, 14 become 10, 11, 12, 14; run then goes 1, 2, 3, 1 and the answer is 3. No valid dates
    // give 0.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    int best = 0, run = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        run = (i > 0 && days[i] == days[i - 1] + 1) ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

}  // namespace lr::history
