// The runs table: its migration from today's profiles, a newer file left alone, rows and
// rewards kept together through a killed process, the records' questions, and the replay
// format's checks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/HistoryModes.h"
#include "app/Runners.h"
#include "history/DailyRoad.h"
#include "history/RunHistory.h"
#include "platform/core/Log.h"
#include "platform/replay/Replay.h"
#include "platform/store/SqliteStore.h"
#include "road/MapController.h"
#include "run/GameManager.h"
#include "support/HistoryFixture.h"
#include "support/KilledWriter.h"

using namespace lr;

namespace {

// Changes the file through a separate SQLite connection, around the store, so callers close their
// store first. sqlite3_exec takes several statements parted by semicolons in one string. A failed
// ASSERT here ends only this helper and not the test that called it; the test goes on with its
// next line.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // sqlite3_free accepts null, so the path without an error needs no check.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Uses EXPECT because a gtest ASSERT returns void and this function returns a value. A failed open
// therefore comes back as null, and a caller that wants to stop there has to assert on the result
// itself.
std::unique_ptr<platform::SqliteStore> OpenWithHistory(const std::string& path, platform::Log& log) {
    std::string whyNot;
    auto store = platform::SqliteStore::Open(path, log, whyNot, &history::RunHistory::Schema());
    EXPECT_TRUE(store) << whyNot;
    return store;
}

// Builds a row whose other values follow from the distance, so tests can work out totals by hand:
// 2500 gives 25 coins, car 1 and a survived helicopter, while 900 gives 9 coins, car 0 and "not
// reached". Exactly 2000 still counts as not reached. Fields not set here keep the defaults of
// RunRow.
history::RunRow Row(int distance, const std::string& finished, const std::string& daily = "") {
    history::RunRow r;
    r.finishedAt = finished;
    r.distance = distance;
    r.coins = distance / 100;
    r.daily = daily;
    r.car = distance % 3;
    r.helicopter = distance > 2000 ? "survived" : "not reached";
    return r;
}

TEST(RunHistory, TodaysProfileIsMigratedAndKeepsItsPrefs) {
    const std::string path = test::HistoryScratch("old.sqlite3");
    // A profile as the game has always written it: the one table, no user_version.
    Sql(path,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
        "INSERT INTO prefs VALUES ('coins', 1234), ('missions', 'Aw==|')");
    platform::Log log;
    log.echo = false;
    {
        // This store lives in its own block, so the file is closed before it is opened again
        // below.
        auto store = OpenWithHistory(path, log);
        ASSERT_TRUE(store && store->Tables());
        EXPECT_EQ(store->GetInt("coins"), 1234);
        EXPECT_EQ(store->GetString("missions"), "Aw==|");
        history::RunHistory runs(*store->Tables());
        // Insert answers with the id of the new row, which is above zero; zero means that nothing
        // was written, as the test of a newer file shows.
        EXPECT_GT(runs.Insert(Row(900, "2026-12-01T10:00:00Z")), 0);
    }
    // The second open meets a file that is already migrated. The single row must still be there,
    // so the migration may neither run over it nor build the table anew.
    auto store = OpenWithHistory(path, log);
    history::RunHistory runs(*store->Tables());
    ASSERT_EQ(runs.Recent().size(), 1u);
    // Starts at -1 so that a query which calls back with no row fails the check below.
    int version = -1;
    store->Tables()->Query("PRAGMA user_version", {},
                           [&](const platform::SqlRow& r) { version = int(r.Int(0)); });
    // The newest version of the schema, written out as a number: a change that adds a version has
    // to raise it here too.
    EXPECT_EQ(version, 4);
    store.reset();
    // Without the schema (an older build) the file is no longer its profile: the check that
    // guards other databases still stands. (Closed first: the game turns away a second copy
    // on the file it holds.)
    store.reset();
    // Opened without the schema argument, the store must refuse the file, and the reason must name
    // the table it did not expect.
    std::string whyNot;
    EXPECT_FALSE(platform::SqliteStore::Open(path, log, whyNot));
    EXPECT_NE(whyNot.find("runs"), std::string::npos);
}

TEST(RunHistory, AFileFromANewerBuildIsReadButNeverWritten) {
    const std::string path = test::HistoryScratch("newer.sqlite3");
    platform::Log log;
    log.echo = false;
    { OpenWithHistory(path, log)->SetInt("coins", 5); }
    // 9 lies above the version 4 that the migration ends on, so the file looks like the work of a
    // later build. The store made in the line before is a temporary and is gone by now, which
    // leaves the file free for Sql.
    Sql(path, "PRAGMA user_version = 9");
    auto store = OpenWithHistory(path, log);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->GetInt("coins"), 5);
    // Makes no check on the spot: what counts is the file, and the reopening below must still find
    // 5 in it.
    store->SetInt("coins", 6);
    history::RunHistory runs(*store->Tables());
    // A refused insert is told by the id 0 and not by an exception.
    EXPECT_EQ(runs.Insert(Row(100, "2026-12-01T10:00:00Z")), 0);
    store.reset();
    EXPECT_EQ(OpenWithHistory(path, log)->GetInt("coins"), 5);
    EXPECT_TRUE(log.Contains("newer Lane Rush"));
}

TEST(RunHistory, AKilledWriterLeavesEveryRowWithItsRewardsAndNoneWithout) {
    const std::string path = test::HistoryScratch("killed.sqlite3");
    {
        platform::Log log;
        log.echo = false;
        // Creates the file and its tables before the writer starts, so the child opens a finished
        // schema and its time goes into saving runs.
        OpenWithHistory(path, log);
    }
    // Saves runs forever, each as the end of a run is saved: rewards and row in one change.
    const test::KilledWriter killed = test::KillWriterAfter(150, [&](const std::function<void(int)>& done) {
        platform::Log log;
        log.echo = false;
        std::string whyNot;
        auto store = platform::SqliteStore::Open(path, log, whyNot, &history::RunHistory::Schema());
        // The callback leaves without acknowledging a run when the store does not open.
        if (!store) return;
        history::RunHistory runs(*store->Tables());
        for (int i = 1;; ++i) {
            // Ties three values to one counter: after run 57 the file holds 57 rows, experience 57
            // and coins 570. The row is written between the two rewards, so a change that was
            // saved in part would break at least one of the equalities checked below.
            store->Transaction([&] {
                store->SetInt("coins", i * 10);
                runs.Insert(Row(i, "2026-12-01T10:00:00Z"));
                store->SetInt("experience", i);
            });
            // Acknowledged only after the transaction has returned. Moved before it, the count
            // could include a run that was not yet saved, and the comparison with the rows would
            // no longer hold.
            done(i);
        }
    });
    ASSERT_TRUE(killed.killed);
    const int acked = killed.acknowledged;
    platform::Log log;
    log.echo = false;
    // Opening the file after the kill lets SQLite discard a transaction that was not committed.
    auto store = OpenWithHistory(path, log);
    history::RunHistory runs(*store->Tables());
    // The count stands for all the rows, so Recent() without an argument must not cut the list
    // short; with a limit the two equalities below would fail once the writer had saved more runs
    // than that.
    const int rows = static_cast<int>(runs.Recent().size());
    // There can be more rows than acknowledgements, because the kill may fall between the commit
    // and the call of done.
    EXPECT_GE(rows, acked);
    EXPECT_EQ(store->GetInt("experience"), rows);
    EXPECT_EQ(store->GetInt("coins"), rows * 10);
}

TEST(RunHistory, RecordsAnswerBestRunsDailyBestAndLifetimeTotals) {
    const std::string path = test::HistoryScratch("records.sqlite3");
    platform::Log log;
    log.echo = false;
    auto store = OpenWithHistory(path, log);
    history::RunHistory runs(*store->Tables());
    // Two runs fall on each day, since i / 2 picks the day. The last four, 2200, 60, 4000 and 150,
    // carry the daily date 2026-12-07, though the first two of them finished on the 6th.
    const int distances[] = {500, 2500, 1200, 2500, 90, 3100, 700, 1800, 2200, 60, 4000, 150};
    const char* days[] = {"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-05", "2026-12-06", "2026-12-07"};
    for (int i = 0; i < 12; ++i)
        runs.Insert(Row(distances[i], std::string(days[i / 2]) + "T10:00:0" + std::to_string(i % 2) + "Z",
                        i >= 8 ? "2026-12-07" : ""));
    // Twelve runs for ten places: 90 and 60 drop out, which leaves 150 as the last entry.
    const auto best = runs.Best(10);
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best[0].distance, 4000);
    EXPECT_EQ(best[1].distance, 3100);
    // Equal distances: the earlier run first.
    EXPECT_EQ(best[2].distance, 2500);
    // The two runs of 2500 were inserted second and fourth, so the ids show which came first.
    EXPECT_LT(best[2].id, best[3].id);
    EXPECT_EQ(best[9].distance, 150);
    const auto daily = runs.DailyOf("2026-12-07");
    // Four attempts and not two: runs are matched by their daily date and not by the day on which
    // they finished.
    EXPECT_EQ(daily.attempts, 4);
    EXPECT_EQ(daily.best, 4000);
    // A day without runs is answered with zero attempts and is no error.
    EXPECT_EQ(runs.DailyOf("2026-12-08").attempts, 0);
    const auto totals = runs.LifetimeTotals();
    EXPECT_EQ(totals.runs, 12);
    EXPECT_EQ(totals.distance, 18800);
    // Row marks a helicopter as survived above 2000, which holds for 2500, 2500, 3100, 2200 and
    // 4000.
    EXPECT_EQ(totals.helicoptersSurvived, 5);
    // Days 1, 2, 3, then a gap, then 5, 6, 7.
    EXPECT_EQ(totals.longestStreak, 3);
}

TEST(RunHistory, AFirstHistoryFileGainsTheVideoColumnsAndKeepsItsRuns) {
    const std::string path = test::HistoryScratch("version1.sqlite3");
    // The runs table as the first build with a history wrote it.
    Sql(path,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
        "INSERT INTO prefs VALUES ('coins', 77);"
        "CREATE TABLE runs (id INTEGER PRIMARY KEY, finished_at TEXT NOT NULL, seed INTEGER NOT NULL, "
        "daily TEXT, car INTEGER NOT NULL, upgrades TEXT NOT NULL, distance INTEGER NOT NULL, "
        "coins INTEGER NOT NULL, sapphires INTEGER NOT NULL, boosts INTEGER NOT NULL, "
        "cones INTEGER NOT NULL, helicopter TEXT NOT NULL, experience INTEGER NOT NULL, "
        "seconds REAL NOT NULL, ended_by TEXT NOT NULL, replay BLOB);"
        "INSERT INTO runs VALUES (1, '2026-12-01T10:00:00Z', 5, NULL, 0, '', 1500, 40, 0, 2, 3, "
        "'not reached', 1700, 30.5, 'traffic', NULL);"
        "PRAGMA user_version = 1");
    platform::Log log;
    log.echo = false;
    auto store = OpenWithHistory(path, log);
    ASSERT_TRUE(store && store->Tables());
    // An older version is brought up to date and stays writable; read-only is for files with a
    // newer version number.
    EXPECT_FALSE(store->readOnly());
    EXPECT_EQ(store->GetInt("coins"), 77);
    history::RunHistory runs(*store->Tables());
    auto old = runs.ById(1, false);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->distance, 1500);
    EXPECT_EQ(old->coins, 40);
    // The file had no video columns, so the migration has to fill them with zero for runs that are
    // already stored.
    EXPECT_EQ(old->videoCoins, 0);
    EXPECT_EQ(old->videoExperience, 0);
    // Every run from before the game speed was played at full speed without assisted
    // steering, and still ranks.
    EXPECT_EQ(old->speed, 100);
    EXPECT_FALSE(old->assisted);
    EXPECT_EQ(old->traffic, 100);
    EXPECT_TRUE(history::RunCountsForRanking(*old));
    // The reward is kept beside the run's own 40 coins, and the lifetime total adds the two: 40 +
    // 80 = 120.
    EXPECT_TRUE(runs.AddVideoReward(1, 80, 160));
    EXPECT_EQ(runs.ById(1, false)->videoCoins, 80);
    EXPECT_EQ(runs.LifetimeTotals().coins, 120);
}

// The two marks that keep a run off every board, as the row, the replay's summary and the
// ranking rule read them; a replay from before the assist reads as unassisted.
TEST(RunHistory, SlowedAndAssistedRunsAreStoredAsSuchAndNeverRank) {
    struct Case {
        int speed;
        bool assisted;
        int traffic;
        bool ranks;
    };
    // Slower speed, assisted steering and thinner traffic each take a run out of the ranking on
    // their own, and the fourth case joins two of them. Only the first case, with all three at
    // their full values, ranks.
    const Case cases[] = {{100, false, 100, true}, {70, false, 100, false}, {100, true, 100, false},
                          {85, true, 100, false},  {100, false, 50, false}, {100, false, 75, false}};
    const std::string path = test::HistoryScratch("marks.sqlite3");
    platform::Log log;
    log.echo = false;
    auto store = OpenWithHistory(path, log);
    ASSERT_TRUE(store && store->Tables());
    history::RunHistory runs(*store->Tables());
    // The cases share one file, so each row is read back by the id its own insert returned.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.assisted ? " assisted" : ""));
        history::RunRow row = Row(900, "2026-12-01T10:00:00Z");
        row.speed = c.speed;
        row.assisted = c.assisted;
        row.traffic = c.traffic;
        const auto id = runs.Insert(row);
        ASSERT_GT(id, 0);
        const auto stored = runs.ById(id, false);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->speed, c.speed);
        EXPECT_EQ(stored->assisted, c.assisted);
        EXPECT_EQ(stored->traffic, c.traffic);
        EXPECT_EQ(history::RunCountsForRanking(*stored), c.ranks);
        platform::Replay replay;
        // The same marks have to pass through the replay's tags: WriteSummary puts them in and
        // SummaryOf reads them out again, without the database.
        history::WriteSummary(row, replay);
        EXPECT_EQ(history::SummaryOf(replay).assisted, c.assisted);
        EXPECT_EQ(history::SummaryOf(replay).traffic, c.traffic);
    }
    platform::Replay older;
    history::WriteSummary(Row(900, "2026-12-01T10:00:00Z"), older);
    // Blanking both tags after WriteSummary stands in for a replay that lacks them. SummaryOf must
    // then fall back to unassisted steering and traffic 100, the values of a run that ranks.
    older.SetTag("assisted steering", "");
    older.SetTag("traffic", "");
    EXPECT_FALSE(history::SummaryOf(older).assisted);
    EXPECT_EQ(history::SummaryOf(older).traffic, 100);
}

TEST(RunHistory, AVideoThatTriplesTheCoinsJoinsTheRunsRowButNotItsReplay) {
    app::Options options;
    options.profilePath = test::HistoryScratch("video.sqlite3");
    test::WriteProfile(options.profilePath, {});
    options.headless = true;
    options.quiet = true;
    options.scene = "game";
    options.seed = 4;
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = false;
    // Half a second of frames, so that the scene is running before its manager and the run log are
    // looked up.
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
    auto* manager = world.FindObjectOfType<run::GameManager>(true);
    auto* log = world.GetSystem<history::RunLog>();
    ASSERT_TRUE(manager && log);
    // With 200 coins collected, tripling makes 600, of which the video's share is 400. That share
    // is what the store and the row must gain.
    manager->coinsCollected = 200;
    manager->SaveGame();
    // Taken right after SaveGame, which wrote the row that the video's reward must later be added
    // to.
    const std::int64_t id = log->lastRowId;
    ASSERT_GT(id, 0);
    // Read after the run was saved, so the difference measured below is the video's reward alone.
    const int coinsBefore = world.store->GetInt("coins");
    manager->TripleCoinsWrap(platform::AdResult::Finished);
    // One frame passes between the finished video and the reading of the store.
    world.Tick(1.0f / 60.0f);
    ASSERT_EQ(world.store->GetInt("coins"), coinsBefore + 400);

    history::RunHistory runs(*world.store->Tables());
    // Passes true because the replay's bytes are needed below; the tests that look only at the
    // numbers pass false.
    const auto row = runs.ById(id, true);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->coins, 200);
    EXPECT_EQ(row->videoCoins, 400);
    // The gain is the difference between two totals, so whatever experience the run earns apart
    // from its coins cancels out.
    EXPECT_EQ(row->videoExperience, manager->RunExperience(600) - manager->RunExperience(200));
    EXPECT_GT(row->videoExperience, 0);
    EXPECT_EQ(runs.LifetimeTotals().coins, 600);
    // The replay drives to the run as it was saved: the video came after it.
    std::string error;
    const auto replay = platform::Replay::Decode(row->replay, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(history::SummaryOf(*replay).coins, 200);
}

TEST(RunHistory, LongestStreakCountsConsecutiveCalendarDays) {
    struct Case {
        std::vector<std::string> days;
        int streak;
    };
    // The list need not be sorted and may hold a day twice, which counts once. Months and years
    // are crossed by the calendar: 28 February 2026 is followed by 1 March. Text that is no date
    // is passed over, so the last case is left with one day and a streak of 1.
    const Case cases[] = {
        {{}, 0},
        {{"2026-12-01"}, 1},
        {{"2026-12-01", "2026-12-01", "2026-12-02"}, 2},
        {{"2026-02-28", "2026-03-01", "2026-03-02"}, 3},
        {{"2024-02-28", "2024-03-01"}, 1},  // 2024 has a 29 February between
        {{"2026-12-31", "2027-01-01", "2026-12-30"}, 3},
        {{"garbage", "2026-13-01", "2026-01-05"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(history::LongestStreak(c.days), c.streak) << c.days.size();
}

TEST(DailyRoad, TheSeedIsAFixedFunctionOfTheDate) {
    EXPECT_EQ(history::DailySeed("2026-12-23"), history::DailySeed("2026-12-23"));
    // Pins the value itself. A changed formula would still pass the comparisons around it, yet it
    // would give every date another road, and builds would no longer agree on the day.
    EXPECT_EQ(history::DailySeed("2026-01-01"), 0x32864eadf3ea001ull);
    EXPECT_NE(history::DailySeed("2026-12-23"), history::DailySeed("2026-12-24"));
    // The year takes part in the seed, so the same day does not repeat its road a year later.
    EXPECT_NE(history::DailySeed("2026-12-23"), history::DailySeed("2027-12-23"));
    EXPECT_TRUE(history::ParseDate("2024-02-29"));
    EXPECT_FALSE(history::ParseDate("2026-02-29"));
    // The month needs both its digits; the dates are text of fixed width, ten characters long.
    EXPECT_FALSE(history::ParseDate("2026-1-01"));
    EXPECT_EQ(history::TodayUtc().size(), 10u);
}

TEST(DailyRoad, WhatTheCarDoesCannotShiftTheDaysRoad) {
    // The same day's road twice; in the second world something else draws from the world's
    // generator every frame, as a helicopter's attack does at times that depend on the car's
    // speed. The spawner must lay the same road in both (and, off the daily road, it does not).
    struct Laid {
        std::vector<float> counters;  // the spawner's distance counter after each frame
        std::uint64_t roadState = 0;
    };
    // Both kinds of world get the same seed 11 and an empty profile setup, and differ only in the
    // two arguments.
    const auto lay = [](bool daily, bool otherDraws) {
        app::Options options;
        options.profilePath = test::HistoryScratch(otherDraws ? "roadB.sqlite3" : "roadA.sqlite3");
        test::WriteProfile(options.profilePath, {});
        options.headless = true;
        options.quiet = true;
        options.seed = 11;
        options.scene = "game";
        if (daily) options.daily = "2026-06-01";
        app::GameWorld game = app::BuildGameWorld(options);
        platform::World& world = *game.world;
        world.log.echo = false;
        auto* map = world.FindObjectOfType<road::MapController>(true);
        EXPECT_TRUE(map);
        Laid laid;
        // EXPECT does not leave the lambda, so the loop itself checks map before using it.
        for (int frame = 0; map && frame < 150; ++frame) {
            // Draws before every third Tick, 50 times in 150 frames, so the frame that follows
            // already sees a shifted generator.
            if (otherDraws && frame % 3 == 0) world.random.Range(0, 100);
            world.Tick(1.0f / 60.0f);
            laid.counters.push_back(map->objectsDistanceCounter);
        }
        // The state of the road's generator is compared as well: it would show an extra or a
        // missing draw that has not yet reached the counter.
        laid.roadState = history::RoadRandom(world).State();
        return laid;
    };
    const Laid a = lay(true, false), b = lay(true, true);
    // Two roads on which nothing moved would also be equal, so the counter has to have grown
    // first.
    ASSERT_GT(a.counters.back(), a.counters.front());
    EXPECT_EQ(a.counters, b.counters);
    EXPECT_EQ(a.roadState, b.roadState);
    // The check itself can fail: from the world's generator, the other draws change the road.
    EXPECT_NE(lay(false, false).counters, lay(false, true).counters);
}

// Restarting the day's road, in a world that has already played part of it and torn that run
// down, lays frame for frame the road a fresh world lays on its first load: nothing of the old
// scene (its objects, the order they were made in, the meshes and catalogs kept for the
// process) reaches the new run.
TEST(DailyRoad, ARestartLaysTheRoadAFreshStartLays) {
    // Zero frames gives the fresh world that the others are measured against; any other number
    // plays that long and restarts before the recording begins.
    const auto lay = [](int framesBeforeRestart) {
        app::Options options;
        options.profilePath =
            test::HistoryScratch("restart" + std::to_string(framesBeforeRestart) + ".sqlite3");
        test::WriteProfile(options.profilePath, {});
        options.headless = true;
        options.quiet = true;
        options.seed = 5;
        options.scene = "game";
        options.daily = "2026-06-01";
        app::GameWorld game = app::BuildGameWorld(options);
        platform::World& world = *game.world;
        world.log.echo = false;
        for (int frame = 0; frame < framesBeforeRestart; ++frame) world.Tick(1.0f / 60.0f);
        if (framesBeforeRestart > 0) {
            auto* manager = world.FindObjectOfType<run::GameManager>(true);
            EXPECT_TRUE(manager);
            // Noted before the restart to prove that exactly one scene load followed. Without this
            // check a restart that did nothing would show up only as a different road.
            const int loads = world.scenes.loadCount();
            if (manager) manager->RestartGame();
            // This Tick carries out the restart and is not recorded, so the first counter in the
            // list belongs to the first frame after the load, as it does in the fresh world.
            world.Tick(1.0f / 60.0f);
            EXPECT_EQ(world.scenes.loadCount(), loads + 1);
            // The part of a physics step the torn-down run had left over goes on into the new
            // one (its replay records it); a fresh world starts with none.
            world.SetFixedStepCarry(0);
        }
        std::vector<float> counters;  // the spawner's distance counter after each frame
        // Looked up after the restart, because the spawner of the old scene went with it.
        auto* map = world.FindObjectOfType<road::MapController>(true);
        EXPECT_TRUE(map);
        for (int frame = 0; map && frame < 480; ++frame) {
            world.Tick(1.0f / 60.0f);
            counters.push_back(map->objectsDistanceCounter);
        }
        return std::make_pair(counters, history::RoadRandom(world).State());
    };
    const auto fresh = lay(0);
    ASSERT_FALSE(fresh.first.empty());
    ASSERT_GT(fresh.first.back(), fresh.first.front());
    // Restarts after 1.5 seconds and after about 6.7 seconds, so that differing amounts of the old
    // run have been laid before it is torn down.
    for (const int before : {90, 400}) {
        const auto restarted = lay(before);
        EXPECT_EQ(restarted.first, fresh.first) << "restarted after " << before << " frames";
        EXPECT_EQ(restarted.second, fresh.second) << "restarted after " << before << " frames";
    }
}

// Runs the program headless in a process of its own and returns what it printed.
std::string RunProgram(const std::vector<std::string>& args, const std::string& out) {
    // The parent returns at once with an empty string, while the child's output goes to the file
    // named by out. This lets two programs run side by side; the caller has to wait for each child
    // before it reads the files.
    const pid_t child = fork();
    if (child == 0) {
        // Exit status 3 means that the output could not be redirected, and 2 below that the
        // options were refused, so neither passes for a good run.
        if (!freopen(out.c_str(), "w", stdout)) _exit(3);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        std::string error;
        auto options = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
        if (!options) _exit(2);
        const int rc = app::RunHeadless(*options);
        // _exit skips the flushing of stdio buffers, so without this the end of the output would
        // be lost. _exit itself is needed to keep the child from running the exit handlers it
        // inherited from the test process.
        std::fflush(stdout);
        _exit(rc);
    }
    return {};
}

std::string RunLines(const std::string& file) {
    std::ifstream in(file);
    std::string line, out;
    // Keeps the lines that begin with two spaces and "run"; everything else the program prints
    // stays out of the comparison.
    while (std::getline(in, line))
        if (line.find("  run ") == 0) out += line + "\n";
    return out;
}

TEST(DailyRoad, TwoProcessesOnTheSameDateDriveTheSameRoad) {
    const std::string a = test::HistoryScratch("dailyA.sqlite3"), b = test::HistoryScratch("dailyB.sqlite3");
    // Both profiles start out the same, so that the world seed is the one thing left that could
    // make the roads differ.
    test::WriteProfile(a, {1, {2, 2, 0, 1}, 8, true});
    test::WriteProfile(b, {1, {2, 2, 0, 1}, 8, true});
    const auto args = [](const std::string& profile, const char* seed) {
        return std::vector<std::string>{"lanerush",   "--headless", "--autopilot", "--daily",
                                        "2026-06-01", "--seconds",  "25",          "--quiet",
                                        "--seed",     seed,         "--profile",   profile};
    };
    // Different world seeds: only the day decides the road.
    RunProgram(args(a, "1"), a + ".out");
    RunProgram(args(b, "987654"), b + ".out");
    int status = 0;
    // wait takes the children in whichever order they end. Both must be done before their files
    // are read, or the comparison could meet half an output.
    for (int i = 0; i < 2; ++i) {
        wait(&status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string first = RunLines(a + ".out");
    // Two runs that printed nothing would compare as equal, so an empty result has to fail first.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, RunLines(b + ".out"));
}

TEST(ReplayFormat, EveryFieldSurvivesEncoding) {
    platform::Replay r;
    // The fields hold values that differ from each other, so two that changed places in the format
    // would be noticed.
    r.randomState = 0x0123456789abcdefull;
    r.time = 12.5;
    r.unscaledTime = 40.75;
    r.realtimeSinceStartup = 99.25;
    r.fixedCarry = 0.0125;
    r.frameCount = 4242;
    r.screenWidth = 1080;
    r.screenHeight = 2400;
    r.debugBuild = true;
    r.profile = {{"coins", 17}, {"missions", std::string("AwMD|1,23,0")}};
    r.tags = {{"ads", "skip"}, {"daily", "2026-12-23"}};
    // Compared without a tolerance, so odd times first go through MicrosecondFrameTime: 0.016001
    // seconds is 16001 microseconds. 1/60 and 0 are put in as they are and must come back exactly.
    r.frameTimes = {1.0f / 60.0f, platform::MicrosecondFrameTime(0.016001),
                    platform::MicrosecondFrameTime(0.0331), 1.0f / 60.0f, 0.0f};
    // A resize has no fields of its own: it carries the width in the id and the height in the
    // first coordinate.
    r.events = {{platform::InputEvent::Kind::TouchPress, 0, {540.5f, 300.25f}},
                {platform::InputEvent::Kind::KeyRelease, 3, {}},
                {platform::InputEvent::Kind::Resize, 1080, {2400.0f, 0.0f}}};
    // Runs parallel to events: entry i is the index of the frame that event i belongs to, here the
    // first, third and fifth of the five frames.
    r.frameOfEvent = {0, 2, 4};
    std::string error;
    const auto back = platform::Replay::Decode(r.Encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->randomState, r.randomState);
    EXPECT_EQ(back->time, r.time);
    EXPECT_EQ(back->unscaledTime, r.unscaledTime);
    EXPECT_EQ(back->realtimeSinceStartup, r.realtimeSinceStartup);
    EXPECT_EQ(back->fixedCarry, r.fixedCarry);
    EXPECT_EQ(back->frameCount, r.frameCount);
    EXPECT_EQ(back->screenHeight, 2400);
    EXPECT_TRUE(back->debugBuild);
    EXPECT_EQ(back->profile, r.profile);
    EXPECT_EQ(back->tags, r.tags);
    EXPECT_EQ(back->frameTimes, r.frameTimes);
    // Stops the test before the indexing below if an event was lost.
    ASSERT_EQ(back->events.size(), 3u);
    EXPECT_EQ(back->events[0].position, r.events[0].position);
    EXPECT_EQ(back->events[1].id, 3);
    EXPECT_EQ(back->frameOfEvent, r.frameOfEvent);
}

TEST(ReplayFormat, ADamagedFileIsRefusedWithAReason) {
    platform::Replay r;
    r.frameTimes.assign(600, 1.0f / 60.0f);
    r.events = {{platform::InputEvent::Kind::TouchPress, 0, {1, 2}}};
    r.frameOfEvent = {10};
    r.profile = {{"coins", 3}};
    const std::string good = r.Encode();
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string flipped = good;
    // Flips a single bit in the middle and leaves the length alone, so the damage can be seen only
    // in the content.
    flipped[flipped.size() / 2] ^= 0x40;
    std::string newer = good;
    // Byte 4 holds the format number, which the reason given to the user must repeat.
    newer[4] = 9;
    std::string huge = good;
    // Makes a size in the file far too large. Decode must refuse it with a reason; a try at
    // reading or reserving that much could end the test program.
    huge[9] = 0x7f;
    const Case cases[] = {
        {"empty", "", "not a Lane Rush replay"},
        {"another file", "\x89PNG\r\n\x1a\n and more bytes", "not a Lane Rush replay"},
        {"a newer format", newer, "format 9"},
        {"cut short", good.substr(0, good.size() - 5), "damaged"},
        {"a flipped byte", flipped, "damaged"},
        {"an impossible size", huge, "damaged"},
        {"only the header", good.substr(0, 14), "damaged"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::Replay::Decode(c.bytes, error)) << c.what;
        // Looks for a part of the message, so its wording may change around the expected words.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // The untouched bytes decode, which shows that the refusals above come from the damage done to
    // each copy.
    EXPECT_TRUE(platform::Replay::Decode(good, error)) << error;
}

}  // namespace

namespace {

// --history on the profile, as the program runs it: its exit status and what it printed.
struct Printed {
    // Stays apart from every exit status: -1 means that the child did not end by itself, for
    // example because of a signal.
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs in a child because the mode prints to the process's own stdout and stderr, which are
// redirected to files beside the profile. The caller must have closed its store on that profile.
Printed PrintHistoryOf(const std::string& profile) {
    const std::string out = profile + ".out", err = profile + ".err";
    const pid_t child = fork();
    if (child == 0) {
        // 99 keeps a failed redirection apart from 0 and 1, the statuses that the tests expect
        // from the history mode.
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(99);
        app::Options o;
        o.history = true;
        o.profilePath = profile;
        const int status = app::RunHistoryMode(o);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
    }
    int status = 0;
    // Waits for this very child, so both files are complete when they are read.
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

}  // namespace

TEST(RunHistory, ADamagedHistoryNeverCostsTheProfileAndIsReportedAsDamage) {
    const std::string kRows = "SELECT count(*) || ' ' || sum(distance) FROM runs";
    struct Case {
        const char* what;
        const char* damage;
        bool usable;  // the history is mended and used; else left alone and reported
    };
    // The version number cannot be relied on alone. In the first three cases it is too low while
    // the columns are already there, so the migration must not stumble over them; in the fourth it
    // is current while a column is missing. The last case rebuilds the table without the distance,
    // which no default could replace.
    const std::vector<Case> cases{
        {"user_version reset to 0", "PRAGMA user_version = 0", true},
        {"user_version reset to 1", "PRAGMA user_version = 1", true},
        {"user_version reset to -7", "PRAGMA user_version = -7", true},
        {"the video columns gone at format 2", "ALTER TABLE runs DROP COLUMN video_coins", true},
        {"a column the rows cannot do without gone",
         "CREATE TABLE r2 AS SELECT id, finished_at, seed, daily, car, upgrades, coins, sapphires, boosts, "
         "cones, helicopter, experience, seconds, ended_by, replay, video_coins, video_experience FROM runs; "
         "DROP TABLE runs; ALTER TABLE r2 RENAME TO runs",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round uses the same name and expects exactly two rows, so it depends on
        // HistoryScratch giving out a path without the file of the round before.
        const std::string path = test::HistoryScratch("damaged.sqlite3");
        platform::Log log;
        log.echo = false;
        {
            auto store = OpenWithHistory(path, log);
            ASSERT_TRUE(store && store->Tables());
            store->SetInt("coins", 4321);
            store->SetInt("level", 12);
            history::RunHistory runs(*store->Tables());
            ASSERT_GT(runs.Insert(Row(900, "2026-12-01T10:00:00Z")), 0);
            ASSERT_GT(runs.Insert(Row(2500, "2026-12-02T10:00:00Z")), 0);
        }
        Sql(path, c.damage);
        // Drops the messages from setting up, so the error counts below concern the opening of the
        // damaged file.
        log.Clear();
        {
            auto store = OpenWithHistory(path, log);
            ASSERT_TRUE(store);
            // The player's profile is there and saves, whatever became of the history.
            EXPECT_FALSE(store->readOnly());
            EXPECT_EQ(store->GetInt("coins"), 4321);
            EXPECT_EQ(store->GetInt("level"), 12);
            // The new value 4322 is looked for again at the end, after the history mode has been
            // on the file too.
            EXPECT_TRUE(store->Transaction([&] { store->SetInt("coins", 4322); }));
            if (c.usable) {
                ASSERT_TRUE(store->Tables());
                EXPECT_TRUE(store->historyProblem().empty());
                history::RunHistory runs(*store->Tables());
                EXPECT_EQ(runs.Recent().size(), 2u);
                // The third row, which the printed "3 runs" below counts.
                EXPECT_GT(runs.Insert(Row(100, "2026-12-03T10:00:00Z")), 0);
                EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
            } else {
                // With a damaged history there are no tables to hand out, so code must check
                // Tables() before it builds a RunHistory on it.
                EXPECT_FALSE(store->Tables());
                EXPECT_NE(store->historyProblem().find("distance"), std::string::npos)
                    << store->historyProblem();
                EXPECT_NE(store->SaveProblem().find("history"), std::string_view::npos);
                // The damage is logged once for the opening, not once for each thing that fails
                // because of it.
                EXPECT_EQ(log.Count(platform::LogLevel::Error, "damaged"), 1);
            }
        }
        const Printed printed = PrintHistoryOf(path);
        if (c.usable) {
            EXPECT_EQ(printed.status, 0) << printed.err;
            EXPECT_NE(printed.out.find("3 runs"), std::string::npos) << printed.out;
        } else {
            EXPECT_EQ(printed.status, 1);
            // Damage must not be passed off as an empty history, which would tell the player that
            // the runs had never been there.
            EXPECT_EQ(printed.out.find("No runs in the history yet."), std::string::npos) << printed.out;
            EXPECT_NE(printed.err.find("is damaged: the table runs has no column distance"),
                      std::string::npos)
                << printed.err;
        }
        auto reopened = OpenWithHistory(path, log);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetInt("coins"), 4322);
    }
}

TEST(RunHistory, AnEmptyHistoryIsStillToldAsEmpty) {
    const std::string path = test::HistoryScratch("empty.sqlite3");
    platform::Log log;
    log.echo = false;
    { OpenWithHistory(path, log)->SetInt("coins", 1); }
    const Printed printed = PrintHistoryOf(path);
    // An empty history is a success, unlike a damaged one, which ends with 1.
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "No runs in the history yet.\n");
}
