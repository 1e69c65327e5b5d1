#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->db, flags, nullptr) != SQLITE_OK) {
        whyNot = store->db ? sqlite3_errmsg(store->db) : "out of memory";
        return nullptr;
    }
    sqlite3* db = store->db;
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
    // SQLite quietly falls back to read-only when the file cannot be opened for writing; a
    // profile that cannot be saved must be reported, not discovered at the first coin.
    if (sqlite3_db_readonly(db, "main") == 1) {
        whyNot = "the file cannot be written";
        return nullptr;
    }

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

    std::vector<std::string> mode;
    if (!Rows(db, "PRAGMA journal_mode = WAL", mode, whyNot)) return nullptr;
    if (mode.empty() || mode[0] != "wal")
        log.Warning(fmt::format("The profile file {} cannot use a write-ahead log; it keeps a {} journal",
                                path, mode.empty() ? std::string("default") : mode[0]));
    if (!Exec(db, "PRAGMA synchronous = NORMAL", whyNot)) return nullptr;
    // Taking the write lock once now tells a profile held by another program from a free one,
    // before any progress is entrusted to it.
    if (!Exec(db, "BEGIN IMMEDIATE", whyNot)) return nullptr;
    if (tables.empty() && !Exec(db, kCreateTable, whyNot)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return nullptr;
    }
    if (schema && !store->Migrate(*schema, whyNot)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return nullptr;
    }
    if (!Exec(db, "COMMIT", whyNot)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return nullptr;
    }
    if (schema) store->tables = MakeSqliteTables(*store);

    if (tables.empty() && !prepareAll()) return nullptr;
    return store;
}

SqliteStore::~SqliteStore() {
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

void SqliteStore::Reset(sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

int SqliteStore::Step(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return rc;
    Fail(what, key);
    Reset(stmt);
    // Some errors (a full disk) end the transaction inside SQLite; later writes would then be
    // committed one by one, so the whole Transaction is given up.
    if (InTransaction()) doomed = true;
    return rc;
}

bool SqliteStore::Control(sqlite3_stmt* stmt, std::string_view what) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return true;
    log.Error(fmt::format("Could not {} in the profile file {}: {}", what, filePath, sqlite3_errmsg(db)));
    return false;
}

void SqliteStore::RollBackAll() {
    if (!sqlite3_get_autocommit(db)) Control(rollbackStmt, "undo the unfinished change");
    doomed = false;
}

void SqliteStore::BeginLevel(int level) {
    if (level > 1) {
        if (!doomed && !Control(savepointStmt, "start a change")) doomed = true;
        return;
    }
    doomed = !Control(beginStmt, "start a change");
}

bool SqliteStore::KeepLevel(int level) {
    if (level > 1) {
        if (!doomed && !Control(releaseStmt, "finish a change")) doomed = true;
        return !doomed;
    }
    if (!doomed && Control(commitStmt, "save the change")) return true;
    log.Error(fmt::format("Nothing of the change was saved to the profile file {}", filePath));
    RollBackAll();
    return false;
}

void SqliteStore::UndoLevel(int level) {
    if (level == 1) {
        RollBackAll();
        return;
    }
    if (!doomed && !(Control(rollbackToStmt, "undo a change") && Control(releaseStmt, "undo a change")))
        doomed = true;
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
        newerFile = true;
        log.Warning(
            fmt::format("The profile file {} was written by a newer Lane Rush (format {}, this build "
                        "knows {}): it is opened read-only, and nothing of this session is saved",
                        filePath, from, schema.version));
        return true;
    }
    if (from == schema.version) return true;
    if (schema.migrate)
        for (const std::string& sql : schema.migrate(from))
            if (!Exec(db, sql.c_str(), whyNot)) {
                whyNot = fmt::format("its tables could not be brought up to date: {}", whyNot);
                return false;
            }
    // A pragma takes no parameters; the version is our own integer.
    return Exec(db, fmt::format("PRAGMA user_version = {}", schema.version).c_str(), whyNot);
}

bool SqliteStore::ReadOnlyWrite(std::string_view key) {
    if (!newerFile) return false;
    if (!readOnlyLogged) {
        readOnlyLogged = true;
        log.Warning(
            fmt::format("Not saving \"{}\": the profile file {} is read-only for this build", key, filePath));
    }
    return true;
}

void SqliteStore::SetInt(std::string_view key, int value) {
    if (Doomed() || ReadOnlyWrite(key)) return;
    BindKey(upsertStmt, key);
    sqlite3_bind_int64(upsertStmt, 2, value);
    if (Step(upsertStmt, "save", key) == SQLITE_DONE) Reset(upsertStmt);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    if (Doomed() || ReadOnlyWrite(key)) return;
    BindKey(upsertStmt, key);
    sqlite3_bind_text64(upsertStmt, 2, value.empty() ? "" : value.data(), value.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    if (Step(upsertStmt, "save", key) == SQLITE_DONE) Reset(upsertStmt);
}

void SqliteStore::DeleteKey(std::string_view key) {
    if (Doomed() || ReadOnlyWrite(key)) return;
    BindKey(deleteStmt, key);
    if (Step(deleteStmt, "delete", key) == SQLITE_DONE) Reset(deleteStmt);
}

std::vector<std::pair<std::string, SettingsStore::Value>> SqliteStore::AllValues() {
    std::vector<std::pair<std::string, Value>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        Fail("list", "prefs");
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            if (v >= INT_MIN && v <= INT_MAX) out.emplace_back(std::move(key), static_cast<int>(v));
        } else if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            out.emplace_back(
                std::move(key),
                std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
        }
    }
    if (rc != SQLITE_DONE) Fail("list", "prefs");
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace lr::platform
