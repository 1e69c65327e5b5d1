#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/ProfileTables.h"
#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lr::platform {

// The profile on disk: one SQLite database holding the single table
//   CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)
// with integers as INTEGER and strings as TEXT. A set outside a Transaction is its own
// committed transaction; a Transaction is one SQLite transaction (BEGIN IMMEDIATE ... COMMIT,
// inner levels as savepoints). Write-ahead log, synchronous=NORMAL: a process killed at any
// moment keeps every change committed before it; only a power cut may lose the last few.
class SqliteStore;
std::unique_ptr<ProfileTables> MakeSqliteTables(SqliteStore& store);

class SqliteStore : public SettingsStore {
public:
    // How long opening and closing the profile wait for another connection's lock. Saves in
    // play never wait: a save that finds the file held is kept and made later (see Transaction),
    // so no frame stalls on another program.
    static constexpr int kBusyTimeoutMs = 150;
    // Below this much room for us on the profile's disk, a profile opens read-only as on a full
    // disk: a few write-ahead log frames, what the game's largest save writes.
    static constexpr long long kLeastFreeBytes = 64 * 1024;
    // A file layer under SQLite may answer this file control with the bytes its disk has free
    // (into a sqlite3_int64); the system's own layer does not, and the disk is asked directly.
    static constexpr int kFreeBytesControl = 0x4C520001;

    // Opens the profile, creating the file and its table when the file is new or empty. A file
    // that cannot be opened or read, is not a profile (corrupt, some other database), or is
    // locked by another program gives nullptr and the reason in whyNot; such a file is never
    // written to. A profile that reads but cannot be written (a read-only file or mount, a full
    // disk, a header that forbids writing: the write lock is taken and the disk's free room
    // asked at open to find out, without writing) is opened read-only: see readOnly. Failures
    // of later reads and writes are logged on log, which must outlive the store.
    //
    // With a schema the file may also hold the schema's tables; an older file (a lower
    // user_version, today's profiles included) is migrated, and a file of a newer version is
    // opened read-only. Tables that cannot be brought to the schema are left alone and not
    // used (historyProblem says why); the profile's values are used all the same.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log& log, std::string& whyNot,
                                             const TableSchema* schema = nullptr);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // A value stored under another type (a string where an integer is asked for, a real number,
    // an integer outside the 32-bit range, and the reverse) reads as the default, as a missing
    // key does, and is logged as corrupt (once per key).
    int GetInt(std::string_view key, int defaultValue = 0) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    // Values of another type or outside the 32-bit range read as defaults, so they are left out.
    std::vector<std::pair<std::string, Value>> AllValues() override;
    ProfileTables* Tables() override { return tables.get(); }
    // Nothing of this session reaches the file; what the game writes is kept in memory for the
    // session, so it reads back as written.
    bool readOnly() const { return readOnlyFile; }
    // Why the schema's tables are not used (empty: they are).
    const std::string& historyProblem() const { return historyDamage; }

    std::string_view SaveProblem() const override;
    unsigned problemSerial() const override { return serial; }
    void RetryWaitingChanges() override;
    // Changes kept for the file because it did not take them (0: the file has everything).
    std::size_t waitingChanges() const { return waitingValues.size() + waitingSql.size(); }

    const std::string& path() const { return filePath; }

    // The store's own connection, for other tables kept in the profile file. Everything run on
    // it inside a Transaction belongs to that Transaction: it is committed or rolled back with
    // the store's own writes. Step statements through Step below, so that a failed one is logged
    // and keeps the Transaction from being committed half done. (Only the store's own writes and
    // the statements of Tables are kept for later when the file does not take them.)
    sqlite3* Connection() { return db; }

    // Steps a prepared statement once. SQLITE_ROW or SQLITE_DONE leave it for the caller to
    // read and Reset; any other result is logged (with what and key), the statement already
    // reset, and a running Transaction marked as not to be committed now.
    int Step(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    // Resets a statement and clears its bindings for the next use.
    static void Reset(sqlite3_stmt* stmt);

protected:
    bool CountsChanges() const override { return true; }
    void BeginLevel(int level) override;
    bool KeepLevel(int level) override;
    void UndoLevel(int level) override;

private:
    SqliteStore(std::string path, Log& log) : filePath(std::move(path)), log(log) {}

    // One value written and not yet in the file (or, in a running Transaction, written by it).
    struct Write {
        enum class Kind { Int, Text, Deleted };
        std::string key;
        Kind kind = Kind::Int;
        int number = 0;
        std::string text;
    };
    // One statement on the tables, with its values.
    struct Statement {
        std::string sql;
        std::vector<SqlValue> params;
    };

    enum class Outcome {
        Done,
        NotNow,   // the file did not take it (full, locked, read-only): kept for later
        Refused,  // the file can never take it (a constraint, a missing column): logged, dropped
    };

    // Logs a failure of a read, or of a statement the file can never take.
    void Fail(std::string_view what, std::string_view key);
    // A save the file did not take now: logged once per cause until the file takes saves again.
    void NotSavedNow(int code);
    void SavedAgain();
    // Whether a failure is of the file rather than of the statement: such a change is kept and
    // made later, whole.
    static bool Passing(int code);
    // Logs the value the select statement stands on as not of the kind wanted.
    void WrongType(std::string_view key, std::string_view wanted);
    // Runs one of the transaction statements; false when it fails (its code in lastCode).
    bool Control(sqlite3_stmt* stmt);
    // Ends a doomed or failed outermost level with nothing written.
    void RollBackAll();
    void MakeReadOnly(const std::string& cause);
    // Uses the schema's tables when the file holds every column they need.
    void UseTables(const TableSchema& schema);
    TableSchema::Columns ColumnsOf(const std::vector<std::string>& names);
    static void BindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params);

    // The value a read must see when it is not (or not yet) in the file: the running
    // Transaction's own writes when the file did not take them, then the waiting ones.
    const Write* Unsaved(std::string_view key) const;
    void Record(std::string_view key, Write::Kind kind, int number, std::string_view text);
    void ReserveJournal();
    void AddWaiting(std::string_view key, Write::Kind kind, int number, std::string_view text);
    void SetValue(std::string_view key, Write::Kind kind, int number, std::string_view text);
    // Carries a write out on the file (lastCode set when it did not take it).
    Outcome Apply(std::string_view key, Write::Kind kind, int number, std::string_view text);
    Outcome ApplyStatement(const Statement& s);
    // Writes everything waiting into the running transaction; false when the file did not take it.
    bool ApplyWaiting();
    // The running Transaction's writes join the waiting ones.
    void KeepForLater();
    // A statement on the tables (from SqliteTables), kept with its change like a value. False
    // when the file can never take it.
    bool Execute(std::string_view sql, const std::vector<SqlValue>& params);

    std::string filePath;
    Log& log;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    sqlite3_stmt* savepointStmt = nullptr;
    sqlite3_stmt* releaseStmt = nullptr;
    sqlite3_stmt* rollbackToStmt = nullptr;
    // Set when the running Transaction cannot be committed now; cleared when it ends.
    bool doomed = false;
    // Set when a read inside the running Transaction failed: what it wrote may rest on a value it
    // never saw, so it is not kept for later.
    bool unsure = false;
    int lastCode = 0;
    // The cause of the saves the file is not taking now (0: it takes them).
    int failing = 0;
    std::string failingLine;
    // Nothing is written back (see Open).
    bool readOnlyFile = false;
    std::string readOnlyLine;
    std::string historyDamage;
    std::string historyLine;
    // A single write made while changes wait, on its way through a Transaction.
    struct {
        std::string_view key;
        Write::Kind kind = Write::Kind::Int;
        int number = 0;
        std::string_view text;
    } single;
    unsigned serial = 0;
    bool readOnlyLogged = false;
    bool ReadOnlyWrite(std::string_view key);
    bool Migrate(const TableSchema& schema, std::string& whyNot);

    // Changes the file has not taken yet, kept whole: one value per key, and the table
    // statements in order.
    std::vector<Write> waitingValues;
    std::vector<Statement> waitingSql;
    // The running Transaction's writes. Entries are reused, so that saving in play takes no
    // memory once the first saves have made room.
    std::vector<Write> journal;
    std::size_t journalSize = 0;
    std::vector<Statement> journalSql;
    // Where each open inner level began in the journal.
    std::vector<std::pair<std::size_t, std::size_t>> levelMarks;

    std::unique_ptr<ProfileTables> tables;
    friend class SqliteTables;
    // The descriptor holding the lock that keeps a second copy of the game off the file.
    int lockFd = -1;
    std::set<std::string, std::less<>> wrongTypeLogged;
};

}  // namespace lr::platform
