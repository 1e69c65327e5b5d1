#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/core/BlockHeap.h"

namespace lr::platform {

namespace {

// Every statement step allocates inside SQLite (Debian's build has no lookaside memory), and the
// game reads and writes its profile during play: SQLite's memory comes from the recycling block
// heap, so a warm frame that saves allocates nothing. Set once, before SQLite first starts; if
// something started it earlier, it keeps the system allocator, which is just as correct.
void UseBlockHeap() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods{
            [](int size) { return block_heap::Allocate(static_cast<std::size_t>(std::max(size, 0))); },
            [](void* block) { block_heap::Free(block); },
            [](void* block, int size) {
                return block_heap::Reallocate(block, static_cast<std::size_t>(std::max(size, 0)));
            },
            [](void* block) { return static_cast<int>(block_heap::UsableSize(block)); },
            [](int size) {
                return static_cast<int>(block_heap::RoundUp(static_cast<std::size_t>(std::max(size, 0))));
            },
            [](void*) { return SQLITE_OK; },
            [](void*) {},
            nullptr,
        };
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    (void)installed;
}

constexpr const char* kCreateTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// Runs SQL that returns no rows we need. False with the reason when it fails.
bool Exec(sqlite3* db, const char* sql, std::string& whyNot) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    whyNot = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Collects the first column of every row of a statement as text.
bool Rows(sqlite3* db, const char* sql, std::vector<std::string>& rows, std::string& whyNot) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        whyNot = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) whyNot = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    sqlite3_bind_text64(stmt, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

namespace {

// What keeps a file from being opened at all, in words a player can act on.
std::string Unopenable(const std::string& path, sqlite3* db) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder, not a file";
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) return "its folder does not exist";
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), R_OK) != 0) return "it cannot be read";
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// The short words for a cause, as the player's screen says them.
std::string CauseWords(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the file";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "the file cannot be written";
        default:
            return sqlite3_errstr(code);
    }
}

// Why the disk under an open profile cannot take a save, or empty when it can (or cannot be
// told, in which case the first save that fails says so).
std::string NoRoom(sqlite3* db, const std::string& path) {
    sqlite3_int64 freeBytes = -1;
    if (sqlite3_file_control(db, "main", SqliteStore::kFreeBytesControl, &freeBytes) != SQLITE_OK) {
        struct statvfs fs {};
        if (statvfs(path.c_str(), &fs) != 0) return {};
        if (fs.f_flag & ST_RDONLY) return "the file cannot be written";
        freeBytes = static_cast<sqlite3_int64>(fs.f_bavail) * static_cast<sqlite3_int64>(fs.f_frsize);
    }
    return freeBytes >= 0 && freeBytes < SqliteStore::kLeastFreeBytes ? "the disk is full" : std::string();
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Log& log, std::string& whyNot,
                                               const TableSchema* schema) {
    UseBlockHeap();
    // A statement's registers grow to the longest key and value stored so far, in small blocks
    // that Bullet's bodies share: a few of each small size are set aside, so the first save of
    // a longer key in the middle of play finds one.
    constexpr std::size_t kSmallBlocks = 256;
    constexpr std::size_t kSpares = 16;
    block_heap::Stock(kSmallBlocks, kSpares);
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    store->ReserveJournal();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->db, flags, nullptr) != SQLITE_OK) {
        whyNot = Unopenable(path, store->db);
        return nullptr;
    }
    sqlite3* db = store->db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Another copy of the game on the same profile would overwrite this one's progress and the
    // reverse: the copy that comes second is told and leaves the file alone. The lock is taken
    // on a descriptor of our own, so that SQLite's own locks stay as they are; it is released
    // when the store (or the process) goes.
    store->lockFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (store->lockFd >= 0 && flock(store->lockFd, LOCK_EX | LOCK_NB) != 0) {
        whyNot = errno == EWOULDBLOCK ? "another copy of the game is using it" : std::strerror(errno);
        return nullptr;
    }
    // SQLite quietly falls back to read-only when the file cannot be opened for writing.
    const bool cannotWrite = sqlite3_db_readonly(db, "main") == 1;

    // Everything up to here only reads, so a file that is not a profile is left as it was.
    std::vector<std::string> tables;
    if (!Rows(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", tables, whyNot))
        return nullptr;
    const auto known = [&](const std::string& t) {
        if (t == "prefs") return true;
        return schema && std::find(schema->tables.begin(), schema->tables.end(), t) != schema->tables.end();
    };
    for (const auto& t : tables) {
        if (!known(t)) {
            whyNot = fmt::format("it is not a profile, it holds a table \"{}\"", t);
            return nullptr;
        }
    }
    std::vector<std::string> check;
    if (!Rows(db, "PRAGMA quick_check(1)", check, whyNot)) return nullptr;
    if (check.size() != 1 || check[0] != "ok") {
        std::string first = check.empty() ? std::string() : check[0];
        for (char& c : first)
            if (c == '\n') c = ' ';
        whyNot = "database disk image is malformed" + (first.empty() ? std::string() : ": " + first);
        return nullptr;
    }

    const auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK)
            return true;
        whyNot = fmt::format("it is not a profile: {}", sqlite3_errmsg(db));
        return false;
    };
    // The upsert names the primary key, so a "prefs" table of some other shape is refused here,
    // before anything below changes the file.
    const auto prepareAll = [&] {
        return prepare("SELECT value FROM prefs WHERE key = ?1", &store->selectStmt) &&
               prepare(
                   "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                   &store->upsertStmt) &&
               prepare("DELETE FROM prefs WHERE key = ?1", &store->deleteStmt) &&
               prepare("BEGIN IMMEDIATE", &store->beginStmt) && prepare("COMMIT", &store->commitStmt) &&
               prepare("ROLLBACK", &store->rollbackStmt) &&
               prepare("SAVEPOINT inner", &store->savepointStmt) &&
               prepare("RELEASE inner", &store->releaseStmt) &&
               prepare("ROLLBACK TO inner", &store->rollbackToStmt);
    };
    if (!tables.empty() && !prepareAll()) return nullptr;

    // A profile that reads but cannot be written still holds the player's progress: it is used
    // read-only rather than replaced by a blank one. A new file has nothing to read.
    const auto readOnly = [&](std::string cause) -> std::unique_ptr<SqliteStore> {
        if (tables.empty()) {
            whyNot = cause;
            return nullptr;
        }
        store->MakeReadOnly(cause);
        if (schema) store->UseTables(*schema);
        return std::move(store);
    };
    if (cannotWrite) return readOnly("the file cannot be written");

    std::vector<std::string> mode;
    if (!Rows(db, "PRAGMA journal_mode = WAL", mode, whyNot)) {
        if ((sqlite3_errcode(db) & 0xff) == SQLITE_BUSY) return nullptr;
        return readOnly(CauseWords(sqlite3_extended_errcode(db)));
    }
    if (mode.empty() || mode[0] != "wal")
        log.Warning(fmt::format("The profile file {} cannot use a write-ahead log; it keeps a {} journal",
                                path, mode.empty() ? std::string("default") : mode[0]));
    if (!Exec(db, "PRAGMA synchronous = NORMAL", whyNot)) return nullptr;
    // Taking the write lock once now tells a profile held by another program from a free one,
    // and a file that cannot take any write (a header that forbids writing) from one that can,
    // before any progress is entrusted to it; the disk's free room tells a full disk or a
    // read-only mount SQLite did not see. None of it writes: a returning player's launch that
    // changes nothing leaves the file, and the disk, alone (no syncs at open or at exit). A new
    // profile's table, or a migration, is a real write that finds out the same.
    const auto failed = [&]() -> std::unique_ptr<SqliteStore> {
        const int code = sqlite3_extended_errcode(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) return nullptr;
        return readOnly(CauseWords(code));
    };
    if (!Exec(db, "BEGIN IMMEDIATE", whyNot)) return failed();
    if (tables.empty() && !Exec(db, kCreateTable, whyNot)) return failed();
    if (schema && !store->Migrate(*schema, whyNot)) return failed();
    if (!tables.empty() && !store->readOnlyFile) {
        // The header has been read by now: one that forbids writing makes the file read-only
        // even though the write lock was granted.
        std::string cause = sqlite3_db_readonly(db, "main") == 1 ? std::string("the file cannot be written")
                                                                 : NoRoom(db, path);
        if (!cause.empty()) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return readOnly(std::move(cause));
        }
    }
    if (!Exec(db, "COMMIT", whyNot)) return failed();
    if (schema && store->historyDamage.empty()) store->UseTables(*schema);

    if (tables.empty() && !prepareAll()) return nullptr;
    // From here on a save never waits for another program (see kBusyTimeoutMs).
    sqlite3_busy_timeout(db, 0);
    return store;
}

void SqliteStore::MakeReadOnly(const std::string& cause) {
    readOnlyFile = true;
    readOnlyLine =
        fmt::format("Profile is read-only ({}): your progress shows, but this session is not saved.", cause);
    ++serial;
    log.Warning(fmt::format("The profile file {} is opened read-only ({}): nothing of this session is saved",
                            filePath, cause));
}

void SqliteStore::UseTables(const TableSchema& schema) {
    tables = MakeSqliteTables(*this);
    // A read-only file is not migrated; tables it lacks the columns for are not used.
    const TableSchema::Columns existing = ColumnsOf(schema.tables);
    for (const auto& [table, columns] : schema.required) {
        const auto it = existing.find(table);
        for (const std::string& column : columns)
            if (it == existing.end() || !it->second.contains(column)) {
                tables.reset();
                return;
            }
    }
}

TableSchema::Columns SqliteStore::ColumnsOf(const std::vector<std::string>& names) {
    TableSchema::Columns out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &stmt, nullptr) != SQLITE_OK)
        return out;
    for (const std::string& table : names) {
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        std::set<std::string> columns;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            columns.emplace(text ? text : "");
        }
        sqlite3_reset(stmt);
        if (!columns.empty()) out.emplace(table, std::move(columns));
    }
    sqlite3_finalize(stmt);
    return out;
}

SqliteStore::~SqliteStore() {
    // What waits for the file gets one more chance, now allowed to wait a little for a lock.
    if (db && waitingChanges() > 0 && !readOnlyFile) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        RetryWaitingChanges();
        if (waitingChanges() > 0)
            log.Error(
                fmt::format("The profile file {} did not take the last changes of this session; it keeps "
                            "the profile as it was before them",
                            filePath));
    }
    for (sqlite3_stmt* stmt : {selectStmt, upsertStmt, deleteStmt, beginStmt, commitStmt, rollbackStmt,
                               savepointStmt, releaseStmt, rollbackToStmt})
        sqlite3_finalize(stmt);
    sqlite3_close_v2(db);  // rolls back a transaction left open
    // Only now: closing any descriptor of the file drops the process's POSIX locks on it,
    // SQLite's among them.
    if (lockFd >= 0) close(lockFd);
}

void SqliteStore::Fail(std::string_view what, std::string_view key) {
    log.Error(fmt::format("Could not {} \"{}\" in the profile file {}: {}", what, key, filePath,
                          sqlite3_errmsg(db)));
}

bool SqliteStore::Passing(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
        case SQLITE_INTERRUPT:
        case SQLITE_PERM:
        case SQLITE_SCHEMA:
            return true;
        default:
            return false;
    }
}

void SqliteStore::NotSavedNow(int code) {
    // One message for as long as the cause lasts: a nearly full disk fails every save.
    const int cause = code & 0xff;
    if (failing == cause) return;
    failing = cause;
    failingLine = fmt::format("Progress not saved yet: {}. It is kept and saved as soon as it can be.",
                              CauseWords(code));
    ++serial;
    log.Error(
        fmt::format("Could not save to the profile file {}: {}. What was not saved is kept and saved "
                    "as soon as the file takes it",
                    filePath, sqlite3_errstr(code)));
}

void SqliteStore::SavedAgain() {
    if (failing == 0) return;
    failing = 0;
    failingLine.clear();
    ++serial;
    log.Info(fmt::format("The profile file {} takes saves again: everything kept for it is saved", filePath));
}

std::string_view SqliteStore::SaveProblem() const {
    if (!failingLine.empty()) return failingLine;
    if (!readOnlyLine.empty()) return readOnlyLine;
    return historyLine;
}

void SqliteStore::Reset(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

int SqliteStore::Step(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return rc;
    Fail(what, key);
    Reset(stmt);
    // What the running Transaction writes may rest on what this read or statement did: it is
    // neither committed nor kept for later.
    if (InTransaction()) {
        doomed = true;
        unsure = true;
    }
    return rc;
}

bool SqliteStore::Control(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) lastCode = sqlite3_extended_errcode(db);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

void SqliteStore::RollBackAll() {
    if (sqlite3_get_autocommit(db)) return;
    sqlite3_step(rollbackStmt);
    sqlite3_reset(rollbackStmt);
}

void SqliteStore::BindAll(sqlite3_stmt* stmt, const std::vector<SqlValue>& params) {
    int index = 1;
    for (const SqlValue& p : params) {
        if (const auto* i = std::get_if<std::int64_t>(&p))
            sqlite3_bind_int64(stmt, index, *i);
        else if (const auto* d = std::get_if<double>(&p))
            sqlite3_bind_double(stmt, index, *d);
        else if (const auto* t = std::get_if<std::string>(&p))
            sqlite3_bind_text64(stmt, index, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if (const auto* b = std::get_if<Blob>(&p))
            sqlite3_bind_blob64(stmt, index, b->bytes.data(), b->bytes.size(), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(stmt, index);
        ++index;
    }
}

SqliteStore::Outcome SqliteStore::Apply(std::string_view key, Write::Kind kind, int number,
                                        std::string_view text) {
    sqlite3_stmt* stmt = kind == Write::Kind::Deleted ? deleteStmt : upsertStmt;
    BindKey(stmt, key);
    if (kind == Write::Kind::Int)
        sqlite3_bind_int64(stmt, 2, number);
    else if (kind == Write::Kind::Text)
        sqlite3_bind_text64(stmt, 2, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    const int rc = sqlite3_step(stmt);
    Outcome outcome = Outcome::Done;
    if (rc != SQLITE_DONE) {
        lastCode = sqlite3_extended_errcode(db);
        outcome = Passing(lastCode) ? Outcome::NotNow : Outcome::Refused;
        if (outcome == Outcome::Refused) Fail(kind == Write::Kind::Deleted ? "delete" : "save", key);
    }
    Reset(stmt);
    return outcome;
}

SqliteStore::Outcome SqliteStore::ApplyStatement(const Statement& s) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, s.sql.data(), static_cast<int>(s.sql.size()), &stmt, nullptr);
    if (rc == SQLITE_OK) {
        BindAll(stmt, s.params);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    Outcome outcome = Outcome::Done;
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        lastCode = sqlite3_extended_errcode(db);
        outcome = Passing(lastCode) ? Outcome::NotNow : Outcome::Refused;
        if (outcome == Outcome::Refused)
            log.Error(fmt::format("Could not write to the tables of the profile file {}: {} ({})", filePath,
                                  sqlite3_errmsg(db), s.sql.substr(0, 60)));
    }
    sqlite3_finalize(stmt);
    return outcome;
}

bool SqliteStore::ApplyWaiting() {
    for (const Write& w : waitingValues)
        if (Apply(w.key, w.kind, w.number, w.text) == Outcome::NotNow) return false;
    for (std::size_t i = 0; i < waitingSql.size();) {
        const Outcome outcome = ApplyStatement(waitingSql[i]);
        if (outcome == Outcome::NotNow) return false;
        // A statement the file can never take (logged) must not hold everything else back.
        if (outcome == Outcome::Refused)
            waitingSql.erase(waitingSql.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return true;
}

void SqliteStore::AddWaiting(std::string_view key, Write::Kind kind, int number, std::string_view text) {
    for (Write& w : waitingValues)
        if (w.key == key) {
            w.kind = kind;
            w.number = number;
            w.text.assign(text);
            return;
        }
    waitingValues.push_back({std::string(key), kind, number, std::string(text)});
}

void SqliteStore::KeepForLater() {
    for (std::size_t i = 0; i < journalSize; ++i) {
        const Write& w = journal[i];
        AddWaiting(w.key, w.kind, w.number, w.text);
    }
    for (Statement& st : journalSql) waitingSql.push_back(std::move(st));
    journalSize = 0;
    journalSql.clear();
}

void SqliteStore::ReserveJournal() {
    // Room for the largest change the game makes (an end-of-run save paying every mission) with
    // its keys and values, so that a save in the middle of play takes no memory.
    constexpr std::size_t kWrites = 32;
    journal.reserve(kWrites);
    while (journal.size() < kWrites) {
        Write w;
        w.key.reserve(32);
        w.text.reserve(256);
        journal.push_back(std::move(w));
    }
    levelMarks.reserve(8);
}

void SqliteStore::Record(std::string_view key, Write::Kind kind, int number, std::string_view text) {
    if (journalSize == journal.size()) {
        Write w;
        w.key.reserve(32);
        w.text.reserve(256);
        journal.push_back(std::move(w));
    }
    Write& w = journal[journalSize++];
    w.key.assign(key);
    w.kind = kind;
    w.number = number;
    w.text.assign(text);
}

const SqliteStore::Write* SqliteStore::Unsaved(std::string_view key) const {
    // A running Transaction that the file takes sees its own writes and the waiting ones there.
    if (InTransaction() && !doomed) return nullptr;
    if (InTransaction())
        for (std::size_t i = journalSize; i-- > 0;)
            if (journal[i].key == key) return &journal[i];
    for (const Write& w : waitingValues)
        if (w.key == key) return &w;
    return nullptr;
}

void SqliteStore::SetValue(std::string_view key, Write::Kind kind, int number, std::string_view text) {
    NoteChange();
    if (ReadOnlyWrite(key)) {
        // Kept for the session, so that what the game reads back is what it wrote.
        AddWaiting(key, kind, number, text);
        return;
    }
    if (InTransaction()) {
        Record(key, kind, number, text);
        if (doomed) return;
        switch (Apply(key, kind, number, text)) {
            case Outcome::Done:
                break;
            case Outcome::NotNow:
                doomed = true;
                break;
            case Outcome::Refused:
                --journalSize;
                break;
        }
        return;
    }
    if (waitingChanges() == 0) {
        switch (Apply(key, kind, number, text)) {
            case Outcome::Done:
                SavedAgain();
                break;
            case Outcome::NotNow:
                NotSavedNow(lastCode);
                AddWaiting(key, kind, number, text);
                break;
            case Outcome::Refused:
                break;
        }
        return;
    }
    // With changes waiting, a single write goes to the file with them, or waits with them.
    single = {key, kind, number, text};
    Transaction([this] { SetValue(single.key, single.kind, single.number, single.text); });
}

bool SqliteStore::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
    if (readOnlyFile) return false;
    if (!InTransaction()) {
        bool accepted = false;
        Transaction([&] { accepted = Execute(sql, params); });
        return accepted;
    }
    journalSql.push_back({std::string(sql), params});
    if (doomed) return true;
    switch (ApplyStatement(journalSql.back())) {
        case Outcome::Done:
            return true;
        case Outcome::NotNow:
            doomed = true;
            return true;
        case Outcome::Refused:
            journalSql.pop_back();
            return false;
    }
    return false;
}

void SqliteStore::RetryWaitingChanges() {
    if (readOnlyFile || InTransaction() || waitingChanges() == 0) return;
    Transaction([] {});
}

void SqliteStore::BeginLevel(int level) {
    if (level > 1) {
        levelMarks.emplace_back(journalSize, journalSql.size());
        if (!doomed && !Control(savepointStmt)) doomed = true;
        return;
    }
    journalSize = 0;
    journalSql.clear();
    levelMarks.clear();
    unsure = false;
    doomed = readOnlyFile || !Control(beginStmt);
    // What waits for the file goes first, so that this change lands with it or not at all.
    if (!doomed && !ApplyWaiting()) doomed = true;
}

bool SqliteStore::KeepLevel(int level) {
    if (level > 1) {
        if (!levelMarks.empty()) levelMarks.pop_back();
        if (!doomed && !Control(releaseStmt)) doomed = true;
        return !doomed;
    }
    if (readOnlyFile) return false;
    if (!doomed && Control(commitStmt)) {
        waitingValues.clear();
        waitingSql.clear();
        journalSize = 0;
        journalSql.clear();
        SavedAgain();
        return true;
    }
    RollBackAll();
    if (unsure) {
        log.Error(fmt::format(
            "Nothing of the change was saved to the profile file {}: a read inside it failed", filePath));
        journalSize = 0;
        journalSql.clear();
    } else {
        KeepForLater();
        NotSavedNow(lastCode);
    }
    doomed = false;
    unsure = false;
    return false;
}

void SqliteStore::UndoLevel(int level) {
    NoteChange();
    if (level == 1) {
        if (!readOnlyFile) RollBackAll();
        journalSize = 0;
        journalSql.clear();
        levelMarks.clear();
        doomed = false;
        unsure = false;
        return;
    }
    if (!levelMarks.empty()) {
        journalSize = levelMarks.back().first;
        journalSql.resize(levelMarks.back().second);
        levelMarks.pop_back();
    }
    if (!doomed && !(Control(rollbackToStmt) && Control(releaseStmt))) doomed = true;
}

void SqliteStore::WrongType(std::string_view key, std::string_view wanted) {
    // Once per key: some values are read every frame.
    if (!wrongTypeLogged.insert(std::string(key)).second) return;
    std::string held;
    switch (sqlite3_column_type(selectStmt, 0)) {
        case SQLITE_INTEGER:
            held = fmt::format("the integer {}", sqlite3_column_int64(selectStmt, 0));
            break;
        case SQLITE_FLOAT:
            held = fmt::format("the real number {}", sqlite3_column_double(selectStmt, 0));
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStmt, 0));
            std::string shown(text,
                              static_cast<std::size_t>(std::min(sqlite3_column_bytes(selectStmt, 0), 40)));
            held = fmt::format("the text '{}'", shown);
            break;
        }
        default:
            held = "a binary value";
    }
    log.Error(
        fmt::format("Corrupt preference file for {}: the profile file {} holds {} where {} belongs; it "
                    "reads as if absent",
                    key, filePath, held, wanted));
}

int SqliteStore::GetInt(std::string_view key, int defaultValue) {
    NoteRead(key);
    if (const Write* w = Unsaved(key)) return w->kind == Write::Kind::Int ? w->number : defaultValue;
    BindKey(selectStmt, key);
    int result = defaultValue;
    const int rc = Step(selectStmt, "read", key);
    if (rc == SQLITE_ROW) {
        const bool integer = sqlite3_column_type(selectStmt, 0) == SQLITE_INTEGER;
        const sqlite3_int64 v = integer ? sqlite3_column_int64(selectStmt, 0) : 0;
        if (integer && v >= INT_MIN && v <= INT_MAX)
            result = static_cast<int>(v);
        else
            WrongType(key, "a 32-bit integer");
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) Reset(selectStmt);
    return result;
}

std::string SqliteStore::GetString(std::string_view key, std::string_view defaultValue) {
    NoteRead(key);
    if (const Write* w = Unsaved(key))
        return w->kind == Write::Kind::Text ? w->text : std::string(defaultValue);
    BindKey(selectStmt, key);
    std::string result(defaultValue);
    const int rc = Step(selectStmt, "read", key);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(selectStmt, 0) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStmt, 0));
            result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(selectStmt, 0)));
        } else {
            WrongType(key, "a text");
        }
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) Reset(selectStmt);
    return result;
}

bool SqliteStore::HasKey(std::string_view key) {
    NoteRead(key);
    if (const Write* w = Unsaved(key)) return w->kind != Write::Kind::Deleted;
    BindKey(selectStmt, key);
    const int rc = Step(selectStmt, "read", key);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) Reset(selectStmt);
    return rc == SQLITE_ROW;
}

bool SqliteStore::Migrate(const TableSchema& schema, std::string& whyNot) {
    std::vector<std::string> version;
    if (!Rows(db, "PRAGMA user_version", version, whyNot) || version.empty()) return false;
    const int from = std::atoi(version[0].c_str());
    if (from > schema.version) {
        MakeReadOnly(fmt::format("written by a newer Lane Rush, format {}; this build knows {}", from,
                                 schema.version));
        return true;
    }
    // The tables are brought up to date in a savepoint of their own: tables that cannot be must
    // not cost the player the profile's values.
    if (!Exec(db, "SAVEPOINT migrate", whyNot)) return false;
    // The first column a table needs and lacks, said plainly.
    const auto lacking = [&](const TableSchema::Columns& existing) {
        for (const auto& [table, columns] : schema.required) {
            const auto it = existing.find(table);
            if (it == existing.end()) continue;
            for (const std::string& column : columns)
                if (!it->second.contains(column))
                    return fmt::format("the table {} has no column {} at format {}", table, column, from);
        }
        return std::string();
    };
    const TableSchema::Columns found = ColumnsOf(schema.tables);
    std::string damage;
    std::vector<std::string> statements;
    if (schema.migrate) statements = schema.migrate(from, found);
    for (const std::string& sql : statements) {
        std::string error;
        if (Exec(db, sql.c_str(), error)) continue;
        if (Passing(sqlite3_extended_errcode(db))) {
            whyNot = error;
            return false;
        }
        const std::string missing = lacking(found);
        damage = missing.empty() ? error : missing;
        break;
    }
    if (damage.empty()) damage = lacking(ColumnsOf(schema.tables));
    if (!damage.empty()) {
        if (!Exec(db, "ROLLBACK TO migrate", whyNot) || !Exec(db, "RELEASE migrate", whyNot)) return false;
        historyDamage = damage;
        historyLine = "The run history in the profile is damaged: runs of this session are not recorded.";
        ++serial;
        log.Error(
            fmt::format("The tables of the profile file {} are damaged ({}); they are left as they are "
                        "and not used, the profile's values are",
                        filePath, damage));
        return true;
    }
    if (!Exec(db, "RELEASE migrate", whyNot)) return false;
    if (from == schema.version) return true;
    // A pragma takes no parameters; the version is our own integer.
    return Exec(db, fmt::format("PRAGMA user_version = {}", schema.version).c_str(), whyNot);
}

bool SqliteStore::ReadOnlyWrite(std::string_view key) {
    if (!readOnlyFile) return false;
    if (!readOnlyLogged) {
        readOnlyLogged = true;
        log.Warning(
            fmt::format("Not saving \"{}\": the profile file {} is read-only; this session's changes are "
                        "kept in memory only",
                        key, filePath));
    }
    return true;
}

void SqliteStore::SetInt(std::string_view key, int value) {
    SetValue(key, Write::Kind::Int, value, {});
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    SetValue(key, Write::Kind::Text, 0, value);
}

void SqliteStore::DeleteKey(std::string_view key) {
    SetValue(key, Write::Kind::Deleted, 0, {});
}

std::vector<std::pair<std::string, SettingsStore::Value>> SqliteStore::AllValues() {
    std::map<std::string, Value, std::less<>> values;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        Fail("list", "prefs");
        return {};
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            if (v >= INT_MIN && v <= INT_MAX) values.emplace(std::move(key), static_cast<int>(v));
        } else if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            values.emplace(std::move(key),
                           std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
        }
    }
    if (rc != SQLITE_DONE) Fail("list", "prefs");
    sqlite3_finalize(stmt);
    // What the file has not taken yet is part of the profile all the same.
    const auto overlay = [&](const Write& w) {
        if (w.kind == Write::Kind::Deleted)
            values.erase(w.key);
        else if (w.kind == Write::Kind::Int)
            values.insert_or_assign(w.key, Value{w.number});
        else
            values.insert_or_assign(w.key, Value{w.text});
    };
    for (const Write& w : waitingValues) overlay(w);
    if (InTransaction() && doomed)
        for (std::size_t i = 0; i < journalSize; ++i) overlay(journal[i]);
    return {values.begin(), values.end()};
}

}  // namespace lr::platform
