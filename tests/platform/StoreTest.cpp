/*
 * Checks the settings stores against real files: what is saved, when it reaches the disk, and what
 * the player still has when it can't. Most tests open a SqliteStore in a temporary folder, change
 * it, and look at the same file through a separate SQLite connection or by reopening it. Faults
 * come from a disk that fails chosen writes, other connections that hold locks, damaged files, a
 * killed writer and a second process. Since a file takes one store at a time, a store must be
 * closed before the next one opens it. The transaction tests run on the file and the memory store
 * alike.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/ProfileFile.h"
#include "platform/store/SqliteStore.h"
#include "support/FaultyDisk.h"
#include "support/KilledWriter.h"
#include "support/TempDir.h"

using namespace lr::platform;
namespace fs = std::filesystem;

namespace {

using lr::test::TempDir;

// Returns the raw bytes of the file. One that can't be opened gives an empty string rather than an
// error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The bytes are flushed when the stream closes on return, so the file
// can be read at once.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A plain SQLite connection for looking at the file the way other tools do.
struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path) {
        // SQLite hands back a handle even when opening fails, so the message can be read from it
        // and the destructor can close it.
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // Closing rolls back an open transaction and drops its locks, which the lock tests use to let
    // go of the file.
    ~Db() { sqlite3_close(db); }
    // Takes several statements separated by semicolons. A failure is recorded against the test and
    // also returned.
    bool Exec(const std::string& sql) {
        char* message = nullptr;
        const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!ok) ADD_FAILURE() << sql << ": " << (message ? message : "");
        // The message belongs to SQLite's allocator; freeing a null one does nothing.
        sqlite3_free(message);
        return ok;
    }
    // Every row of the query, its columns joined by "|" as the sqlite3 shell prints them.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (c) row += '|';
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                // A NULL column comes back as a null pointer and is shown as nothing.
                row += text ? text : "";
            }
            rows.push_back(row);
        }
        // An unfinished statement would keep the connection from closing and could hold its read
        // lock on the file.
        sqlite3_finalize(stmt);
        return rows;
    }
};

// Gives each test an empty folder and a log that outlives the stores, which are locals of the test
// bodies.
struct StoreFixture : ::testing::Test {
    TempDir dir;
    Log log;
    // Built from dir, so dir must stay declared before it. The file does not exist until a test
    // makes it.
    std::string file = dir.File("profile.sqlite3");
    void SetUp() override { log.echo = false; }

    // Opens the profile at file, creating it if needed. A refusal records the reason and returns
    // null, so callers assert before they use the result.
    std::unique_ptr<SqliteStore> Open() {
        std::string whyNot;
        auto store = SqliteStore::Open(file, log, whyNot);
        EXPECT_TRUE(store) << whyNot;
        return store;
    }
};

}  // namespace

TEST_F(StoreFixture, ValuesSurviveReopeningTheFile) {
    // Used both as key and as value. The quote would end a string literal if the store pasted
    // values into its SQL instead of binding them.
    const std::string hostile = "x'); DROP TABLE prefs; --";
    {
        // The inner block closes the store, so the reads after it come from the file and not from
        // anything the store remembered.
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 120);
        store->SetInt("coins", 121);  // overwrites
        // The ends of the int range, which must come back without being cut or wrapped.
        store->SetInt("min", INT_MIN);
        store->SetInt("max", INT_MAX);
        store->SetString("missions", "AwMD|1,23,0");
        store->SetString("empty", "");
        store->SetString(hostile, hostile);
        store->SetString("", "empty key");
        store->SetInt("gone", 3);
        store->DeleteKey("gone");
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("coins"), 121);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetString("missions"), "AwMD|1,23,0");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString(hostile), hostile);
    EXPECT_EQ(store->GetString(""), "empty key");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_FALSE(store->HasKey("never"));
    // Without a given default a missing int reads as 0.
    EXPECT_EQ(store->GetInt("never"), 0);
    EXPECT_EQ(store->GetInt("never", 1), 1);
    EXPECT_EQ(store->GetString("never", "d"), "d");
    // Missing keys are an ordinary case and leave nothing in the log.
    EXPECT_TRUE(log.Lines().empty());
}

// A returning player's launch that changes nothing must not wait on the disk: nothing is
// written at open or at close, so nothing is synced either. The same disk does see a save.
TEST_F(StoreFixture, ASessionThatChangesNothingWritesNothing) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 120);
    }
    const std::string before = ReadFile(file);
    // Put in place only after the first session has closed, so its count starts with the session
    // that changes nothing.
    lr::test::FaultyDisk disk;
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->readOnly());
        EXPECT_EQ(store->GetInt("coins"), 120);
        // With nothing waiting, a retry must not touch the disk either.
        store->RetryWaitingChanges();
    }
    EXPECT_EQ(disk.writes(), 0);
    EXPECT_EQ(ReadFile(file), before);
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 121);
    }
    // Shows that the counter works: without this, the 0 above could also mean that the disk saw no
    // writes of any kind.
    EXPECT_GT(disk.writes(), 0);
    // The temporary store closes at the end of the statement.
    EXPECT_EQ(Open()->GetInt("coins"), 121);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreFixture, FileHoldsOnePrefsTableOfTypedValues) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 250);
        store->SetString("upgrades", "AwMD|0,21,3");
        ArrayPrefs(*store, log).SetIntArray("Unlocked Cars", {0, 5});
        // Looked at while the game still has the file open, as a player's shell would.
        Db db(file);
        // The journal mode is kept in the file, so a second connection sees it. Write-ahead
        // logging is also what lets that connection read while the store is open.
        EXPECT_EQ(db.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
        EXPECT_EQ(db.Rows("select value from prefs where key='coins'"), std::vector<std::string>{"250"});
    }
    Db db(file);
    // Compares the full list of tables, so an extra table or a changed column definition fails
    // here. Old profiles carry this definition.
    EXPECT_EQ(db.Rows("SELECT type, name, sql FROM sqlite_schema WHERE type = 'table'"),
              std::vector<std::string>{
                  "table|prefs|CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"});
    // Ints must be stored as integers and strings as text. The upgrades value contains a "|" of
    // its own, so its row looks like four columns but is three.
    EXPECT_EQ(db.Rows("SELECT key, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Unlocked Cars|text|AQAAAAAFAAAA", "coins|integer|250",
                                        "upgrades|text|AwMD|0,21,3"}));
}

// Covers every mismatch: text read as int, int read as string, kinds the store doesn't write, and
// an integer too large for an int. A wrong kind gives the default, yet the key still exists.
TEST_F(StoreFixture, AValueOfAnotherTypeReadsAsTheDefaultAndIsLoggedAsCorrupt) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetString("text", "12");
    store->SetInt("number", 5);
    {
        Db db(file);  // values no build of the game writes, put there by hand
        // The value column has no declared type, so SQLite converts nothing: '500' stays text and
        // 500.0 stays a real. 4294967296 is 2^32, which would turn into 0 if it were just cut to
        // 32 bits.
        db.Exec(
            "INSERT INTO prefs VALUES ('real', 2.5), ('blob', x'0102'), ('huge', 4294967296), "
            "('coins', '500'), ('level', 500.0)");
    }
    // isInt and isString say which getter may return the stored value. The last three kinds
    // satisfy neither.
    struct Case {
        const char* key;
        bool isInt;
        bool isString;
    };
    for (const Case& c : {Case{"text", false, true}, Case{"number", true, false}, Case{"real", false, false},
                          Case{"blob", false, false}, Case{"huge", false, false}}) {
        EXPECT_TRUE(store->HasKey(c.key)) << c.key;
        // The default is a value that no row holds, so getting anything else back means that the
        // stored value was accepted.
        EXPECT_EQ(store->GetInt(c.key, -7) != -7, c.isInt) << c.key;
        EXPECT_EQ(store->GetString(c.key, "default") != "default", c.isString) << c.key;
    }
    EXPECT_EQ(store->GetInt("number", -7), 5);
    EXPECT_EQ(store->GetString("text", "default"), "12");
    // Every key read as the wrong kind is logged once, naming the key, the file and the value.
    for (const char* key : {"text", "number", "real", "blob", "huge"})
        EXPECT_EQ(log.Count(LogLevel::Error, fmt::format("Corrupt preference file for {}:", key)), 1) << key;
    // Clears the earlier errors, so the two lines counted next come from coins and level alone.
    log.Clear();
    EXPECT_EQ(store->GetInt("coins"), 0);
    EXPECT_EQ(store->GetInt("level"), 0);
    // The second read of coins still gives the default but adds no line, which is why two lines
    // are expected for three reads.
    EXPECT_EQ(store->GetInt("coins"), 0);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].text.find("the text '500'"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(file), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("the real number 500"), std::string::npos) << log.Lines()[1].text;
}

TEST_F(StoreFixture, AnEmptyFileBecomesAProfile) {
    // SQLite takes a file of no bytes as a new, empty database, so the store can build its table
    // in it.
    WriteFile(file, "");  // what touch leaves
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("level", 4);
    }
    EXPECT_EQ(Open()->GetInt("level"), 4);
}

// Proves that a set which has returned is in the file even if the process dies the next moment
// without closing the store.
TEST_F(StoreFixture, ValuesWrittenBeforeAKillSurvive) {
    // The child writes forever and reports each write once its set has returned.
    const lr::test::KilledWriter killed =
        lr::test::KillWriterAfter(200, [&](const std::function<void(int)>& done) {
            // The child keeps its own log; what it writes there is never seen by the parent.
            Log childLog;
            childLog.echo = false;
            std::string whyNot;
            auto store = SqliteStore::Open(file, childLog, whyNot);
            // Leaving early means that the writer ends by itself, which the check of killed.killed
            // below turns into a failure.
            if (!store) return;
            // Has no end of its own: the kill stops it. coins is always written before last, so
            // last can trail it by one but never lead.
            for (int i = 1;; ++i) {
                store->SetInt("coins", i);
                store->SetString("last", std::to_string(i));
                done(i);
            }
        });
    ASSERT_TRUE(killed.killed) << "the writer stopped by itself";
    const int acked = killed.acknowledged;
    ASSERT_GE(acked, 200);

    auto store = Open();
    ASSERT_TRUE(store);
    // Every reported write is there; the kill may also have fallen after the next set returned
    // but before its report.
    const int coins = store->GetInt("coins");
    // If 230 writes were reported, the kill leaves coins and last at 230 and 230, at 231 and 230,
    // or at 231 and 231, depending on where in round 231 it fell.
    EXPECT_TRUE(coins == acked || coins == acked + 1) << coins << " after " << acked << " reported writes";
    const int last = std::stoi(store->GetString("last", "0"));
    EXPECT_TRUE(last == coins || last == coins - 1) << last << " vs " << coins;
    EXPECT_GE(last, acked);
}

TEST_F(StoreFixture, ASaveThatFindsTheFileHeldWaitsWholeAndIsSavedOnceItIsFree) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetInt("coins", 1);
    store->SetInt("sapphires", 1);
    Db other(file);
    // Takes the write lock without changing anything. With write-ahead logging the store can still
    // read, but its writes find the file busy.
    other.Exec("BEGIN IMMEDIATE");
    // Nothing waits for the other program: single writes and a whole change are kept, and read
    // back as written.
    store->SetInt("coins", 2);
    // The result says whether the change reached the file, so it is false here although the body
    // ran and its writes stay readable. coins goes from the waiting 2 to 12, not from the 1 in the
    // file.
    EXPECT_FALSE(store->Transaction([&] {
        store->SetInt("coins", store->GetInt("coins") + 10);
        store->SetInt("sapphires", 5);
        store->DeleteKey("gone");
    }));
    // std::to_string appended, not "m" + to_string: GCC 12 at -O3 warns a false -Wrestrict.
    for (int i = 0; i < 20; ++i) store->SetString("missions", std::string("m").append(std::to_string(i)));
    EXPECT_EQ(store->GetInt("coins"), 12);
    EXPECT_EQ(store->GetInt("sapphires"), 5);
    EXPECT_EQ(store->GetString("missions"), "m19");
    // Counted by key, not by write: coins, sapphires, missions and the deletion of gone. The
    // twenty writes to missions count once, with the last value.
    EXPECT_EQ(store->waitingChanges(), 4u);
    // One message for the cause, not one per write, and one line for the player.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, file), 1);
    EXPECT_NE(store->SaveProblem().find("another program"), std::string_view::npos) << store->SaveProblem();
    // The file still holds the values from before the lock, with no part of the waiting change in
    // it.
    EXPECT_EQ(other.Rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins=1", "sapphires=1"}));
    // Kept to check that the serial moves when the problem goes away, which tells a display to
    // look at SaveProblem again.
    const unsigned serial = store->problemSerial();

    other.Exec("ROLLBACK");
    // Writes all that waited, now that the lock is gone. The deleted key had no row, so three rows
    // remain.
    store->RetryWaitingChanges();
    EXPECT_EQ(store->waitingChanges(), 0u);
    EXPECT_EQ(other.Rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins=12", "missions=m19", "sapphires=5"}));
    EXPECT_TRUE(store->SaveProblem().empty());
    EXPECT_NE(store->problemSerial(), serial);
    EXPECT_EQ(log.Count(LogLevel::Info, "takes saves again"), 1);
    store->SetInt("coins", 13);  // and single writes go straight to the file again
    EXPECT_EQ(other.Rows("SELECT value FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"13"});
    // Still the one error from the first refused write; neither the retry nor the later save added
    // another.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

namespace {

// The profile as another program reads it.
std::vector<std::string> FileRows(const std::string& path) {
    // Uses a connection of its own for each call, so it sees only what is committed in the file,
    // never what a store merely holds in memory.
    Db db(path);
    return db.Rows("SELECT key || '=' || value FROM prefs ORDER BY key");
}

}  // namespace

// Lets each disk write of one change fail in turn, once as a passing fault and once for good.
// Whatever the moment, the file must hold the whole old profile or the whole new one.
TEST_F(StoreFixture, AWriteThatFailsAnywhereInAChangeKeepsTheChangeWholeForLater) {
    lr::test::FaultyDisk disk;
    // Spends 400 of 1000 coins, unlocks a car and, in a nested transaction, takes sapphires from 9
    // to 2. Having only some of these would cost or gift the player something, so a mix is easy to
    // spot.
    const auto change = [](SettingsStore& s) {
        return s.Transaction([&] {
            s.SetInt("coins", s.GetInt("coins") - 400);
            s.SetString("Unlocked Cars", "AQAAAAABAAAA");
            s.Transaction([&] { s.SetInt("sapphires", 2); });
        });
    };
    const std::vector<std::string> before{"coins=1000", "sapphires=9"};
    const std::vector<std::string> after{"Unlocked Cars=AQAAAAABAAAA", "coins=600", "sapphires=2"};
    // How many writes reach the disk for the change (its write-ahead log frames, a checkpoint).
    int writes = 0;
    {
        fs::remove(file);
        auto store = Open();
        store->SetInt("coins", 1000);
        store->SetInt("sapphires", 9);
        // With 0 nothing fails. This run only counts the writes, and that count sets how many
        // failure points the loop below tries.
        disk.FailWrite(0);
        EXPECT_TRUE(change(*store));
        writes = disk.writes();
    }
    ASSERT_GE(writes, 1);
    EXPECT_EQ(FileRows(file), after);

    struct Case {
        const char* what;
        bool fullToTheEnd;  // the disk never takes a write again this session
    };
    for (const Case c : {Case{"one write fails", false}, Case{"the disk stays full", true}}) {
        // n is the write that fails first, so each position in the change gets a round of its own.
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(fmt::format("{}, from write {} of {}", c.what, n, writes));
            log.Clear();
            // All three files go. A write-ahead log left from the round before would otherwise be
            // found beside the new profile.
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
            {
                auto store = Open();
                store->SetInt("coins", 1000);
                store->SetInt("sapphires", 9);
                // Armed after the starting values are saved, so the failure falls inside the
                // change and not in the preparation.
                disk.FailWrite(n, c.fullToTheEnd);
                EXPECT_FALSE(change(*store));
                // One failed write ends the attempt; the store does not go on trying within the
                // same change, even when the disk stays full.
                EXPECT_EQ(disk.failed(), 1);
                // The game reads what it wrote; the file holds the profile from before it.
                EXPECT_EQ(store->GetInt("coins"), 600);
                EXPECT_EQ(store->GetString("Unlocked Cars"), "AQAAAAABAAAA");
                // Read while the store is still open: its waiting change must not have leaked into
                // the file.
                EXPECT_EQ(FileRows(file), before);
                EXPECT_NE(store->SaveProblem().find("disk is full"), std::string_view::npos);
                // Playing on: a coin picked up is a single write, which takes the change along.
                store->SetInt("coins", store->GetInt("coins") + 1);
                EXPECT_EQ(store->GetInt("coins"), 601);
                // After a passing fault the single write above reaches the file and brings the
                // waiting change with it, so nothing is left over.
                if (!c.fullToTheEnd) {
                    EXPECT_EQ(store->waitingChanges(), 0u);
                    EXPECT_TRUE(store->SaveProblem().empty());
                }
            }
            // The restart finds the whole change and the coin after it, or, on a disk that never
            // took another write, everything as it was before the change.
            if (c.fullToTheEnd) {
                // Healed only after the store has closed, so the store meets the full disk up to
                // its very end.
                disk.Heal();
                EXPECT_EQ(FileRows(file), before);
                EXPECT_EQ(log.Count(LogLevel::Error, "did not take the last changes"), 1);
            } else {
                EXPECT_EQ(FileRows(file), (std::vector<std::string>{"Unlocked Cars=AQAAAAABAAAA", "coins=601",
                                                                    "sapphires=2"}));
            }
            // The write after the failed change may fail again for the same reason, but the log
            // tells of it once.
            EXPECT_EQ(log.Count(LogLevel::Error, "Could not save"), 1);
        }
    }
}

// A profile that can be read but not written must still give the player their progress. The
// session then lives in memory on top of it, and the file keeps every byte.
TEST_F(StoreFixture, AProfileThatReadsButCannotBeWrittenIsUsedReadOnly) {
    struct Case {
        const char* what;
        const char* cause;  // what the player's line says
        // make brings about the fault, either in the file's bytes or in the disk.
        std::function<void(lr::test::FaultyDisk&)> make;
    };
    const std::vector<Case> cases{
        {"a header whose write version forbids writing", "cannot be written",
         [&](lr::test::FaultyDisk&) {
             std::string bytes = ReadFile(file);
             bytes[18] = 5;  // the file format write version: above 2 SQLite only reads
             WriteFile(file, bytes);
         }},
        {"a read-only file", "cannot be written",
         [](lr::test::FaultyDisk& disk) { disk.SetReadOnlyFiles(true); }},
        {"a full disk", "disk is full", [](lr::test::FaultyDisk& disk) { disk.FailWrite(1, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
        {
            // Written before the fault is set up, so every case starts from a good profile.
            auto store = Open();
            store->SetInt("coins", 1234);
            store->SetInt("level", 7);
        }
        // Runs the whole session in a lambda, so that the store has closed and the disk is gone by
        // the time the file is compared. A write made while closing would show as well.
        const std::string bytes = [&] {
            // Declared before the store and so destroyed after it: the fault lasts until the store
            // has closed.
            lr::test::FaultyDisk disk;
            c.make(disk);
            // Taken after make, because the first case changes the file itself.
            const std::string before = ReadFile(file);
            log.Clear();
            std::string whyNot;
            auto store = SqliteStore::Open(file, log, whyNot);
            EXPECT_TRUE(store) << whyNot;
            // ASSERT can't be used in a lambda that returns a value, so a failed open is recorded
            // above and leaves here.
            if (!store) return before;
            EXPECT_TRUE(store->readOnly());
            EXPECT_EQ(store->GetInt("coins"), 1234);  // the player keeps the progress
            EXPECT_NE(store->SaveProblem().find(c.cause), std::string_view::npos) << store->SaveProblem();
            // The session reads back what it writes, and the file never changes.
            EXPECT_FALSE(store->Transaction([&] { store->SetInt("coins", 34); }));
            store->SetInt("tutorial", 1);
            EXPECT_EQ(store->GetInt("coins"), 34);
            EXPECT_EQ(store->GetInt("tutorial"), 1);
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
            // Being read-only is a warning and not an error. The transaction brings the second
            // one, and the write of tutorial after it adds none.
            EXPECT_EQ(log.Count(LogLevel::Warning, "read-only"), 2);  // at open, at the first write
            return before;
        }();
        EXPECT_EQ(ReadFile(file), bytes);
    }
}

namespace {

// Checks the fallback: one error naming the file, a working store that is not the file's,
// and the file exactly as it was.
void ExpectMemoryFallback(const std::string& path, Log& log, const std::string& context) {
    // Notes the state of the path beforehand. It may be a regular file, a folder or nothing at
    // all, and only the bytes of a regular file can be compared.
    const bool existed = fs::exists(path);
    const std::string before = existed && fs::is_regular_file(path) ? ReadFile(path) : "";
    const bool walExisted = fs::exists(path + "-wal");
    {
        // The inner block closes the fallback store first, so the checks after it would also catch
        // something written on closing.
        auto store = OpenProfileStore(path, log);
        ASSERT_TRUE(store) << context;
        // The cast gives null for any store that is not the file store.
        EXPECT_EQ(dynamic_cast<SqliteStore*>(store.get()), nullptr) << context;
        // Exactly one line in total, so callers must pass a log that is empty.
        ASSERT_EQ(log.Lines().size(), 1u) << context;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error) << context;
        EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos)
            << context << ": " << log.Lines()[0].text;
        // The player is told on screen, not only on stderr.
        EXPECT_EQ(store->SaveProblem().find("Profile not loaded"), 0u)
            << context << ": " << store->SaveProblem();
        store->SetInt("coins", 9);
        EXPECT_EQ(store->GetInt("coins"), 9) << context;
    }
    // A path that did not exist must not have been created by the attempt.
    EXPECT_EQ(fs::exists(path), existed) << context;
    if (existed && fs::is_regular_file(path)) {
        EXPECT_EQ(ReadFile(path), before) << context;
        // No write-ahead log was started beside it either.
        EXPECT_EQ(fs::exists(path + "-wal"), walExisted) << context;
    }
}

}  // namespace

// A file that is not a sound profile must be neither repaired nor replaced: the game runs on
// memory and the file stays for whoever it belongs to.
TEST_F(StoreFixture, AnUnusableFileFallsBackToMemoryAndIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<std::string()> make;  // returns the path to open
    };
    const std::vector<Case> cases{
        {"text that is not a database",
         [&] {
             WriteFile(file, "coins=120\nthis is not a database at all, but long enough to have a header\n");
             return file;
         }},
        {"another program's database",
         [&] {
             Db db(file);
             db.Exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
             return file;
         }},
        {"a profile whose table is damaged",
         [&] {
             {
                 auto store = Open();
                 // Enough rows to make the file longer than 8192 bytes, so that the range damaged
                 // below exists.
                 for (int i = 0; i < 50; ++i)
                     store->SetString("key" + std::to_string(i), std::string(40, 'v'));
             }
             std::string bytes = ReadFile(file);
             EXPECT_GT(bytes.size(), 8192u);
             // Overwrites the second 4096 bytes and leaves the first, with the file header,
             // intact. The file still looks like a database, and the damage shows only when the
             // table is read.
             for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
             WriteFile(file, bytes);
             return file;
         }},
        {"a prefs table of another shape",
         [&] {
             Db db(file);
             // The table has the right name but no key column, so the name alone must not be
             // enough to accept it.
             db.Exec("CREATE TABLE prefs (name TEXT, value); INSERT INTO prefs VALUES ('coins', 5)");
             return file;
         }},
        {"a prefs table whose key is not unique",
         [&] {
             Db db(file);
             // The column names fit here, but without a unique key one setting could have several
             // rows.
             db.Exec("CREATE TABLE prefs (key TEXT, value); INSERT INTO prefs VALUES ('coins', 5)");
             return file;
         }},
        {"a folder", [&] { return dir.path.string(); }},
        {"a file in a missing folder", [&] { return dir.File("missing/profile.sqlite3"); }},
    };
    for (const auto& c : cases) {
        std::error_code ignored;
        // Each case needs a clean start. The error code overload keeps a file that is not there
        // from throwing.
        fs::remove(file, ignored);
        log.Clear();
        const std::string path = c.make();
        // Making the case may itself open a store, and the fallback check counts every line in the
        // log.
        log.Clear();
        ExpectMemoryFallback(path, log, c.what);
    }
}

// Another program's lock at startup is handled like an unusable file: no waiting, a store in
// memory, and the profile untouched.
TEST_F(StoreFixture, ALockedFileFallsBackToMemory) {
    // The first lock stops writers but lets others read. With write-ahead logging BEGIN EXCLUSIVE
    // alone would do no more than that, so the second sets the exclusive locking mode too, which
    // shuts readers out.
    const std::vector<std::pair<const char*, const char*>> locks{
        {"a writer in the middle of a transaction", "BEGIN IMMEDIATE"},
        {"a program holding the file exclusively",
         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs"},
    };
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("coins", 77);
    }
    for (const auto& [what, sql] : locks) {
        log.Clear();
        {
            // Must live through the check below; its destructor then releases the lock.
            Db holder(file);
            holder.Exec(sql);
            ExpectMemoryFallback(file, log, what);
        }
        auto store = Open();  // the holder is gone: the profile is intact and usable again
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("coins"), 77) << what;
    }
}

TEST(ProfileFile, DefaultPathFollowsTheDataHome) {
    TempDir dir;
    // Copies the value, because the pointer from getenv may not outlive a later setenv. An unset
    // variable is kept apart from one that is set.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Puts a saved value back, or removes the variable if it was not set. It also sets up each
    // case, where nullopt stands for unset.
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    const std::string data = dir.File("data");
    const std::string homeDir = dir.File("home");

    // The same HOME serves every case, so the expected path depends only on the data home. A
    // relative one is passed over in favour of the folder under HOME.
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const std::vector<Case> cases{
        {data, data + "/lanerush/profile.sqlite3"},
        {std::nullopt, homeDir + "/.local/share/lanerush/profile.sqlite3"},
        {"", homeDir + "/.local/share/lanerush/profile.sqlite3"},
        {"relative/data", homeDir + "/.local/share/lanerush/profile.sqlite3"},
    };
    setenv("HOME", homeDir.c_str(), 1);
    // Whatever the umask, every folder made on the way is the player's alone; one that existed
    // keeps its mode.
    fs::create_directories(homeDir);
    // Mode 0750, which differs from what new folders get, so a change to an existing folder would
    // show at the end.
    fs::permissions(homeDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A mask of 0 would leave new folders open to everyone, and 0777 would take even the owner's
    // rights. The mode must therefore be set outright and not left to mkdir.
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0777}}) {
        // The umask belongs to the whole process, so it is put back before the next round.
        const mode_t old = umask(mask);
        for (const auto& c : cases) {
            restore("XDG_DATA_HOME", c.xdg);
            // Removes what the case before made, so the folders are created anew under the current
            // mask.
            fs::remove_all(data);
            fs::remove_all(homeDir + "/.local");
            const std::string path = DefaultProfilePath("lanerush");
            EXPECT_EQ(path, c.expected);
            // Walks up from the profile's folder: lanerush, share and .local below the home, or
            // lanerush and data below the temporary folder. The two end points existed before and
            // are left out.
            for (fs::path folder = fs::path(path).parent_path();
                 folder != fs::path(homeDir) && folder != dir.path; folder = folder.parent_path()) {
                EXPECT_TRUE(fs::is_directory(folder)) << folder;
                EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
                    << folder << " with umask " << mask;
            }
        }
        umask(old);
    }
    EXPECT_EQ(fs::status(homeDir).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

TEST(ProfileFile, OpensTheFileStoreWhenTheFileIsUsable) {
    TempDir dir;
    Log log;
    log.echo = false;
    const std::string file = dir.File("profile.sqlite3");
    // The temporary store closes at the end of this statement, which frees the file for the second
    // open.
    OpenProfileStore(file, log)->SetInt("Selected Car", 2);
    auto store = OpenProfileStore(file, log);
    EXPECT_NE(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    EXPECT_EQ(store->GetInt("Selected Car"), 2);
    EXPECT_TRUE(log.Lines().empty());
}

namespace {

// Both stores, so the game gets the same all-or-nothing changes from the file and from memory.
struct TransactionTest : ::testing::TestWithParam<const char*> {
    TempDir dir;
    Log log;
    // Declared after dir and log, so it is destroyed before the folder and the log it was opened
    // with.
    std::unique_ptr<SettingsStore> store;
    void SetUp() override {
        log.echo = false;
        if (std::string(GetParam()) == "memory") {
            store = std::make_unique<MemoryStore>();
        } else {
            std::string whyNot;
            store = SqliteStore::Open(dir.File("profile.sqlite3"), log, whyNot);
            ASSERT_TRUE(store) << whyNot;
        }
        // The state that every test starts from, already saved outside any transaction.
        store->SetInt("coins", 10);
        store->SetString("upgrades", "before");
    }
    // What a fresh start finds: the file reopened, or the same memory.
    SettingsStore& Restarted() {
        if (std::string(GetParam()) == "memory") return *store;
        // Closed before the file is opened again, because a second store on the same file is
        // refused. With the file, references from an earlier Restarted are dead after this.
        store.reset();
        std::string whyNot;
        store = SqliteStore::Open(dir.File("profile.sqlite3"), log, whyNot);
        EXPECT_TRUE(store) << whyNot;
        return *store;
    }
};

// A type of the test's own, so EXPECT_THROW and the catch blocks can't mistake an exception from
// the store for it.
struct Thrown {};

}  // namespace

TEST_P(TransactionTest, KeepsEveryWriteAndReadsSeeThemInside) {
    const bool kept = store->Transaction([&] {
        EXPECT_TRUE(store->InTransaction());
        // 10 + 5 = 15, read back at once: reads inside the change see its own writes before
        // anything is committed.
        store->SetInt("coins", store->GetInt("coins") + 5);
        EXPECT_EQ(store->GetInt("coins"), 15);
        store->SetString("upgrades", "after");
        EXPECT_EQ(store->GetString("upgrades"), "after");
        store->SetInt("new", 1);
        // A key both made and removed inside the change must leave nothing behind, neither now nor
        // after the restart.
        store->DeleteKey("new");
        EXPECT_FALSE(store->HasKey("new"));
    });
    EXPECT_TRUE(kept);
    EXPECT_FALSE(store->InTransaction());
    SettingsStore& s = Restarted();
    EXPECT_EQ(s.GetInt("coins"), 15);
    EXPECT_EQ(s.GetString("upgrades"), "after");
    EXPECT_FALSE(s.HasKey("new"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(TransactionTest, AThrowUndoesEveryWriteAndGoesOn) {
    EXPECT_THROW(store->Transaction([&] {
        store->SetInt("coins", 99);
        store->SetString("upgrades", "half");
        // Deleted after being overwritten, so the undo has to go back to the value from before the
        // transaction, 10, and not just reverse the last step.
        store->DeleteKey("coins");
        store->SetInt("new", 1);
        throw Thrown{};
    }),
                 Thrown);
    EXPECT_FALSE(store->InTransaction());
    SettingsStore& s = Restarted();
    EXPECT_EQ(s.GetInt("coins"), 10);
    EXPECT_EQ(s.GetString("upgrades"), "before");
    EXPECT_FALSE(s.HasKey("new"));
    // The store takes the next change as usual.
    EXPECT_TRUE(s.Transaction([&] { s.SetInt("coins", 11); }));
    EXPECT_EQ(Restarted().GetInt("coins"), 11);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(TransactionTest, ANestedTransactionJoinsTheOuterOne) {
    // An inner one that ends well saves nothing until the outer one ends.
    EXPECT_THROW(store->Transaction([&] {
        // The inner result is true although nothing is saved yet; the throw after it takes the
        // inner writes back too.
        EXPECT_TRUE(store->Transaction([&] { store->SetInt("coins", 20); }));
        EXPECT_EQ(store->GetInt("coins"), 20);
        store->SetInt("sapphires", 3);
        throw Thrown{};
    }),
                 Thrown);
    EXPECT_EQ(Restarted().GetInt("coins"), 10);
    EXPECT_FALSE(store->HasKey("sapphires"));

    // A throw out of an inner one that the outer body catches undoes only the inner writes.
    EXPECT_TRUE(store->Transaction([&] {
        store->SetInt("coins", 30);
        try {
            store->Transaction([&] {
                // Only this inner level is undone: coins returns to the outer body's 30, not to
                // the 10 from before the whole transaction.
                store->SetInt("coins", 31);
                store->SetInt("sapphires", 4);
                throw Thrown{};
            });
        } catch (const Thrown&) {
        }
        EXPECT_EQ(store->GetInt("coins"), 30);
        EXPECT_FALSE(store->HasKey("sapphires"));
        // An inner transaction after an undone one joins the outer change as usual.
        store->Transaction([&] { store->SetString("upgrades", "inner"); });
    }));
    SettingsStore& s = Restarted();
    EXPECT_EQ(s.GetInt("coins"), 30);
    EXPECT_FALSE(s.HasKey("sapphires"));
    EXPECT_EQ(s.GetString("upgrades"), "inner");
    EXPECT_TRUE(log.Lines().empty());
}

// What follows a setting on every frame reads it again only when the watch says so: every
// write, and every undo, must say so; reads must not.
TEST_P(TransactionTest, AWatchSeesEveryChangeAndOnlyChanges) {
    // Holds what it saw last, so each call to Changed answers for the time since the call before.
    SettingsWatch watch;
    EXPECT_TRUE(watch.Changed(store.get())) << "the first look";
    EXPECT_NE(store->changeSerial(), 0u) << "this store counts its changes";
    // Each step runs against the same store and watch, in this order, with the expected answer
    // beside it.
    const struct {
        const char* what;
        std::function<void()> step;
        bool changed;
    } steps[] = {
        {"reads",
         [&] { (void)(store->GetInt("coins") + store->HasKey("x") + store->GetString("upgrades").size()); },
         false},
        {"SetInt", [&] { store->SetInt("coins", 11); }, true},
        {"the same value again", [&] { store->SetInt("coins", 11); }, true},
        {"SetString", [&] { store->SetString("upgrades", "x"); }, true},
        {"DeleteKey", [&] { store->DeleteKey("coins"); }, true},
        {"a kept transaction", [&] { store->Transaction([&] { store->SetInt("coins", 12); }); }, true},
        {"an empty transaction", [&] { store->Transaction([] {}); }, false},
        {"a thrown transaction",
         [&] {
             try {
                 // The value ends as it began, but someone could have read 13 in between, so the
                 // undo has to be told as well.
                 store->Transaction([&] {
                     store->SetInt("coins", 13);
                     throw Thrown{};
                 });
             } catch (const Thrown&) {
             }
         },
         true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(watch.Changed(store.get()), s.changed);
        EXPECT_FALSE(watch.Changed(store.get())) << "nothing since the last look";
    }
    // The last kept value: the thrown transaction's 13 is gone.
    EXPECT_EQ(store->GetInt("coins"), 12);
    // Another store, or none, is a change whatever its count.
    MemoryStore other;
    EXPECT_TRUE(watch.Changed(&other));
    EXPECT_TRUE(watch.Changed(nullptr));
    // Asking twice about no store never settles to false, unlike with a real one.
    EXPECT_TRUE(watch.Changed(nullptr)) << "no store: read every time";
}

// The parameter also becomes the end of each test's name, so it has to consist of characters that
// gtest allows there.
INSTANTIATE_TEST_SUITE_P(Stores, TransactionTest, ::testing::Values("memory", "file"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(StoreFixture, ATransactionCommitsOnceAtTheOutermostEnd) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetInt("coins", 1);
    // Opened after the first save and kept open, so one connection sees the state both during the
    // change and after it.
    Db other(file);  // another reader of the file sees nothing until the outermost end
    store->Transaction([&] {
        store->SetInt("coins", 2);
        store->Transaction([&] { store->SetInt("sapphires", 5); });
        // Runs after the inner transaction has ended, which must not have committed anything yet.
        EXPECT_EQ(other.Rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
                  std::vector<std::string>{"coins=1"});
        // Another table of the same file joins the change through the store's connection.
        char* message = nullptr;
        // Goes past the store and straight to its connection, so it succeeds or fails together
        // with the settings in the same transaction.
        EXPECT_EQ(sqlite3_exec(store->Connection(), "CREATE TABLE extra (x); INSERT INTO extra VALUES (7)",
                               nullptr, nullptr, &message),
                  SQLITE_OK)
            << (message ? message : "");
        sqlite3_free(message);
        // SQLite turns autocommit off while a transaction is open, so this shows that one really
        // is open on the connection, and the check below that it has ended.
        EXPECT_FALSE(sqlite3_get_autocommit(store->Connection()));
    });
    EXPECT_TRUE(sqlite3_get_autocommit(store->Connection()));
    EXPECT_EQ(other.Rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins=2", "sapphires=5"}));
    EXPECT_EQ(other.Rows("SELECT x FROM extra"), std::vector<std::string>{"7"});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoreFixture, ATransactionThatCannotBeSavedSavesNothingAndSaysSo) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SetInt("coins", 1);
    // Another program holding the file when the change starts, or a failed write inside it.
    for (const bool atStart : {true, false}) {
        log.Clear();
        Db other(file);
        if (atStart) other.Exec("BEGIN IMMEDIATE");
        bool ran = false;
        const bool kept = store->Transaction([&] {
            store->SetInt("coins", 2);
            // A write of the connection's own that fails (here a missing table) gives the
            // whole change up, and the writes after it are not saved on their own either.
            sqlite3_stmt* bad = nullptr;
            // Preparing works, since the table is there. The step then fails, because value is
            // left out and the column is NOT NULL.
            if (sqlite3_prepare_v2(store->Connection(), "INSERT INTO prefs (key) VALUES ('x')", -1, &bad,
                                   nullptr) == SQLITE_OK)
                store->Step(bad, "save", "x");
            sqlite3_finalize(bad);
            // Comes after the failure and must share its fate, although this write is fine by
            // itself.
            store->SetInt("sapphires", 3);
            ran = true;
        });
        // Lets go of the file before the rows are checked, so what they show is what remains once
        // nothing blocks the store.
        if (atStart) other.Exec("ROLLBACK");
        // The body runs to its end even when the change can't be saved; only the result says so.
        EXPECT_TRUE(ran) << atStart;
        EXPECT_FALSE(kept) << atStart;
        EXPECT_GE(log.Count(LogLevel::Error, file), 1) << atStart;
        EXPECT_EQ(log.Count(LogLevel::Error, "Nothing of the change was saved"), 1) << atStart;
        EXPECT_EQ(other.Rows("SELECT key || '=' || value FROM prefs ORDER BY key"),
                  std::vector<std::string>{"coins=1"})
            << atStart;
    }
    EXPECT_TRUE(store->Transaction([&] { store->SetInt("coins", 4); }));  // usable again
    EXPECT_EQ(store->GetInt("coins"), 4);
}

// Tries a second store in the same process and then in another one. Both are needed, because a
// file lock that keeps processes apart need not work within a single process.
TEST_F(StoreFixture, ASecondCopyOfTheGameIsToldAndNeverWrites) {
    auto first = Open();
    ASSERT_TRUE(first);
    first->SetInt("coins", 40);

    // A second store in this process, then a second process: both refuse the file.
    log.Clear();
    ExpectMemoryFallback(file, log, "a second store");
    EXPECT_NE(log.Lines()[0].text.find("another copy of the game is using it"), std::string::npos)
        << log.Lines()[0].text;

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // The child gets a copy of everything, including the open first store, which it must neither
    // use nor close.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        Log childLog;
        childLog.echo = false;
        auto store = OpenProfileStore(file, childLog);
        store->SetInt("coins", 999);  // plays on in memory
        // What the child finds out can't reach gtest in the parent, so it sends two letters
        // through the pipe: m for memory or f for file, then t if it was told why.
        const bool inMemory = dynamic_cast<SqliteStore*>(store.get()) == nullptr;
        const bool told = childLog.Count(LogLevel::Error, "another copy of the game is using it") == 1;
        const char answer[2] = {inMemory ? 'm' : 'f', told ? 't' : '-'};
        // _exit skips destructors and gtest's own ending, so the copied first store is not closed
        // in the child and no second test report appears.
        _exit(write(report[1], answer, 2) == 2 ? 0 : 1);
    }
    // The parent's copy of the writing end has to go, or read would wait forever if the child died
    // without an answer.
    close(report[1]);
    char answer[2] = {0, 0};
    EXPECT_EQ(read(report[0], answer, 2), 2);
    close(report[0]);
    int status = 0;
    // Collects the child, so it is surely gone before the first store is checked again.
    waitpid(child, &status, 0);
    EXPECT_EQ(answer[0], 'm');
    EXPECT_EQ(answer[1], 't');

    // The first copy was not disturbed, and once it is gone the next start gets the file.
    EXPECT_EQ(first->GetInt("coins"), 40);
    first->SetInt("coins", 41);
    // Closing the first store is what frees the file; the new one then finds the 41 written after
    // the other copies were turned away.
    first.reset();
    auto next = Open();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetInt("coins"), 41);
}
