#pragma once

#include <memory>
#include <set>
#include <string>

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
    // How long any statement waits for another connection's lock before giving up. Short, so a
    // profile held by another program is noticed at once instead of freezing the game.
    static constexpr int kBusyTimeoutMs = 150;

    // Opens the profile, creating the file and its table when the file is new or empty. A file
    // that cannot be opened, read or written, is not a profile (corrupt, some other database),
    // or is locked by another program gives nullptr and the reason in whyNot; such a file is
    // never written to. Failures of later reads and writes are logged on log, which must
    // outlive the store.
    //
    // With a schema the file may also hold the schema's tables; an older file (a lower
    // user_version, today's profiles included) is migrated, and a file of a newer version is
    // opened read-only: everything reads, nothing is written, and a warning says why.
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
    bool readOnly() const { return newerFile; }

    const std::string& path() const { return filePath; }

    // The store's own connection, for other tables kept in the profile file. Everything run on
    // it inside a Transaction belongs to that Transaction: it is committed or rolled back with
    // the store's own writes. Step statements through Step below, so that a failed one is logged
    // and keeps the Transaction from being committed half done.
    sqlite3* Connection() { return db; }

    // Steps a prepared statement once. SQLITE_ROW or SQLITE_DONE leave it for the caller to
    // read and Reset; any other result is logged (with what and key), the statement already
    // reset, and a running Transaction marked as not to be kept.
    int Step(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    // Resets a statement and clears its bindings for the next use.
    static void Reset(sqlite3_stmt* stmt);

protected:
    void BeginLevel(int level) override;
    bool KeepLevel(int level) override;
    void UndoLevel(int level) override;

private:
    SqliteStore(std::string path, Log& log) : filePath(std::move(path)), log(log) {}

    void Fail(std::string_view what, std::string_view key);
    // Logs the value the select statement stands on as not of the kind wanted.
    void WrongType(std::string_view key, std::string_view wanted);
    // Whether a write must be skipped: a Transaction whose change can no longer be kept takes
    // no more writes, so nothing of it can reach the file on its own.
    bool Doomed() const { return InTransaction() && doomed; }
    // Runs one of the transaction statements; false (logged) when it fails.
    bool Control(sqlite3_stmt* stmt, std::string_view what);
    // Ends a doomed or failed outermost level with nothing saved.
    void RollBackAll();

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
    // Set when a statement of the running Transaction failed; cleared when it ends.
    bool doomed = false;
    // Written by a newer build: nothing is written back (see Open).
    bool newerFile = false;
    bool readOnlyLogged = false;
    bool ReadOnlyWrite(std::string_view key);
    bool Migrate(const TableSchema& schema, std::string& whyNot);
    std::unique_ptr<ProfileTables> tables;
    friend class SqliteTables;
    // The descriptor holding the lock that keeps a second copy of the game off the file.
    int lockFd = -1;
    std::set<std::string, std::less<>> wrongTypeLogged;
};

}  // namespace lr::platform
