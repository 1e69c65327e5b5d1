/*
 * Runs SQL text with typed parameters on SQLite or PostgreSQL and hands back rows as optional
 * strings, so callers see one form whichever database is behind them. Pool picks the kind from its
 * URL prefix and lends connections through Lease, whose destructor puts a working one back on the
 * idle list. Transaction begins in its constructor and rolls back in its destructor unless
 * Commit() went through. Declare it after the lease it uses, so that it ends before the connection
 * goes back. Failures arrive as DbUnavailable, which may be retried, or DbError.
 */
#include "server/Sql.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cctype>
#include <charconv>

namespace lr::server {

// SQL NULL reads as 0. An empty string, text that starts with no number or a value beyond 64 bits
// throws DbError, while a row or column out of range throws std::out_of_range from at().
std::int64_t SqlResult::Int(std::size_t row, std::size_t col) const {
    const auto& v = at(row, col);
    if (!v) return 0;
    std::int64_t out = 0;
    const auto [end, err] = std::from_chars(v->data(), v->data() + v->size(), out);
    if (err != std::errc()) throw DbError("not a number in column " + std::to_string(col));
    (void)end;
    return out;
}

namespace {

// Opened with NOMUTEX, so SQLite does no locking of its own on the handle: one thread at a time
// may use it, which the pool's leases provide.
class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails. The message belongs to
            // it, so it is copied before the close.
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw DbUnavailable("sqlite: " + why);
        }
        // Readers never wait for the writer, and a writer waits its turn rather than failing.
        sqlite3_busy_timeout(db, 10000);
        // WAL is what lets readers carry on beside a writer. Foreign keys are off by default in
        // SQLite and set per connection, so each new one has to ask for them.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteConnection() override { sqlite3_close(db); }
    Dialect dialect() const override { return Dialect::Sqlite; }
    // There is no server to lose, so a failed statement does not cost the connection its place in
    // the pool.
    bool broken() const override { return false; }
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    std::string BytesOf(const std::optional<std::string>& v) const override { return v.value_or(""); }

    // Runs the statements in the text one after another, which the migration steps need. Rows from
    // all of them gather in one result, and `changed` is read again after each. Without a
    // Transaction around the call, statements that ran before a failing one stay done.
    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) override {
        // $N (PostgreSQL's form) becomes ?N, SQLite's numbered parameter.
        std::string text = sql;
        // Only the `$` before a digit changes, so "$12" becomes "?12". Numbered parameters let one
        // value be used several times in a statement.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '$' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) text[i] = '?';
        SqlResult out;
        const char* tail = text.c_str();
        while (*tail) {
            sqlite3_stmt* st = nullptr;
            const char* next = nullptr;
            if (sqlite3_prepare_v2(db, tail, -1, &st, &next) != SQLITE_OK) Fail("prepare");
            tail = next;
            // `tail` has already moved on, so skipping an empty statement cannot loop forever.
            if (!st) continue;  // only whitespace or a comment was left
            for (std::size_t i = 0;
                 i < params.size() && i < static_cast<std::size_t>(sqlite3_bind_parameter_count(st)); ++i) {
                // SQLite counts parameters from 1, the vector from 0.
                const int at = static_cast<int>(i + 1);
                const SqlValue& p = params[i];
                if (std::holds_alternative<std::nullptr_t>(p))
                    sqlite3_bind_null(st, at);
                else if (const auto* n = std::get_if<std::int64_t>(&p))
                    sqlite3_bind_int64(st, at, *n);
                else if (const auto* d = std::get_if<double>(&p))
                    sqlite3_bind_double(st, at, *d);
                else if (const auto* s = std::get_if<std::string>(&p))
                    sqlite3_bind_text(st, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
                else {
                    // An empty string still gives a non-null pointer, so empty bytes are stored as
                    // a zero-length blob and not as NULL, which a NOT NULL column would refuse.
                    const auto& b = std::get<Bytes>(p).data;
                    sqlite3_bind_blob(st, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                }
            }
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                auto& row = out.rows.emplace_back();
                const int n = sqlite3_column_count(st);
                for (int c = 0; c < n; ++c) {
                    // Asked before the value is read, because reading may convert it and leave the
                    // type undefined.
                    if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                        row.emplace_back();
                        continue;
                    }
                    // Numbers are converted to their text here, so 42 arrives as "42" and
                    // SqlResult::Int can parse it. The size is asked after the conversion, to
                    // match it.
                    const void* data = sqlite3_column_blob(st, c);
                    const int size = sqlite3_column_bytes(st, c);
                    row.emplace_back(
                        std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
                }
            }
            // Finalized before the check, so that a throw from Fail does not leak the statement.
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) Fail("step", rc);
            out.changed = sqlite3_changes(db);
        }
        return out;
    }

private:
    [[noreturn]] void Fail(const char* what, int rc = 0) {
        const int code = rc ? rc : sqlite3_errcode(db);
        const std::string why = fmt::format("sqlite {}: {}", what, sqlite3_errmsg(db));
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff is 5, SQLITE_BUSY.
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) throw DbUnavailable(why);
        throw DbError(why);
    }
    sqlite3* db = nullptr;
};

class PgConnection final : public Connection {
public:
    explicit PgConnection(const std::string& url) {
        conn = PQconnectdb(url.c_str());
        if (!conn || PQstatus(conn) != CONNECTION_OK) {
            // libpq's message may name the host and user; it stays in the server's own log.
            const std::string why = conn ? PQerrorMessage(conn) : "out of memory";
            // libpq wants PQfinish after a failed connect too; it also frees the message, hence
            // the copy above.
            PQfinish(conn);
            conn = nullptr;
            throw DbUnavailable("postgresql: " + why);
        }
        // By default libpq prints notices to stderr, such as the one for CREATE TABLE IF NOT
        // EXISTS on a table that is there.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
    }
    ~PgConnection() override { PQfinish(conn); }
    Dialect dialect() const override { return Dialect::Postgres; }
    bool broken() const override { return bad || PQstatus(conn) != CONNECTION_OK; }
    void Begin() override { Exec("BEGIN"); }

    // Results are asked for in text format, where bytea comes as `\x` and two hex digits a byte:
    // `\x4a6f` gives "Jo". `c | 0x20` lowers the letter, so both cases work. Text without the
    // prefix is returned as it is.
    std::string BytesOf(const std::optional<std::string>& v) const override {
        if (!v) return {};
        const std::string& s = *v;
        if (s.size() < 2 || s[0] != '\\' || s[1] != 'x') return s;
        std::string out;
        out.reserve((s.size() - 2) / 2);
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (std::size_t i = 2; i + 1 < s.size(); i += 2)
            out.push_back(static_cast<char>(nibble(s[i]) << 4 | nibble(s[i + 1])));
        return out;
    }

    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) override {
        // Owns the characters that `values` points at until the call is over. It is sized once, so
        // no reallocation moves them.
        std::vector<std::string> text(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlValue& p = params[i];
            if (std::holds_alternative<std::nullptr_t>(p)) {
                // A null pointer is how libpq is told of SQL NULL.
                values[i] = nullptr;
                continue;
            }
            if (const auto* n = std::get_if<std::int64_t>(&p))
                text[i] = std::to_string(*n);
            else if (const auto* d = std::get_if<double>(&p))
                text[i] = fmt::format("{:.17g}", *d);
            else if (const auto* s = std::get_if<std::string>(&p))
                text[i] = *s;
            else {
                text[i] = std::get<Bytes>(p).data;
                // Format 1 sends the bytes raw, with their length, so zero bytes pass and nothing
                // needs escaping. The others go as text; 17 significant digits bring a double back
                // exactly.
                formats[i] = 1;
            }
            values[i] = text[i].data();
            lengths[i] = static_cast<int>(text[i].size());
        }
        // PQexec accepts several statements in one string, PQexecParams just one, so
        // multi-statement text has to come without parameters.
        PGresult* r = params.empty()
                          ? PQexec(conn, sql.c_str())
                          : PQexecParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr,
                                         values.data(), lengths.data(), formats.data(), 0);
        const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
            const std::string why =
                fmt::format("postgresql [{}]: {}", state ? state : "-", PQerrorMessage(conn));
            PQclear(r);
            // Class 08 is a connection failure, 57P is the server shutting down or restarting.
            const std::string s = state ? state : "";
            if (PQstatus(conn) != CONNECTION_OK || s.rfind("08", 0) == 0 || s.rfind("57P", 0) == 0 ||
                s.empty()) {
                bad = true;
                throw DbUnavailable(why);
            }
            throw DbError(why);
        }
        SqlResult out;
        const int rows = PQntuples(r), cols = PQnfields(r);
        out.rows.resize(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            auto& row = out.rows[static_cast<std::size_t>(i)];
            row.reserve(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(r, i, c))
                    row.emplace_back();
                else
                    row.emplace_back(
                        std::string(PQgetvalue(r, i, c), static_cast<std::size_t>(PQgetlength(r, i, c))));
            }
        }
        const char* changed = PQcmdTuples(r);
        // PQcmdTuples gives an empty string for commands that count no rows.
        out.changed = changed && *changed ? std::atoll(changed) : 0;
        PQclear(r);
        return out;
    }

private:
    PGconn* conn = nullptr;
    // Set just before Exec throws DbUnavailable and not cleared, so the lease drops the connection
    // even if libpq still calls it open.
    bool bad = false;
};

}  // namespace

// Only the prefix is checked; nothing is opened yet. "sqlite:" is 7 characters, so a longer text
// means there is a path.
Pool::Pool(std::string u) : url(std::move(u)) {
    if (url.rfind("sqlite:", 0) == 0 && url.size() > 7)
        kind = Dialect::Sqlite;
    else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        kind = Dialect::Postgres;
    else
        throw DbError("--db takes sqlite:PATH or postgresql://...");
}

Pool::~Pool() = default;

std::unique_ptr<Connection> Pool::Open() {
    if (kind == Dialect::Sqlite) return std::make_unique<SqliteConnection>(url.substr(7));
    return std::make_unique<PgConnection>(url);
}

// Takes the connection returned last. Opening happens outside the lock, so a slow connect does not
// hold up other threads. Nothing caps the connections in use.
Pool::Lease Pool::Get() {
    {
        std::lock_guard hold(lock);
        if (!idle.empty()) {
            auto c = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    return Lease(*this, Open());
}

// `conn` is null after a move. One that is broken, or would be the 65th idle, is closed as the
// member is destroyed, after the lock is released.
Pool::Lease::~Lease() {
    if (!conn || conn->broken()) return;
    std::lock_guard hold(pool->lock);
    if (pool->idle.size() < 64) pool->idle.push_back(std::move(conn));
}

Transaction::Transaction(Connection& c) : conn(c) {
    conn.Begin();
}

Transaction::~Transaction() {
    if (!open || conn.broken()) return;
    try {
        conn.Exec("ROLLBACK");
    } catch (const std::exception&) {
        // The connection is going anyway; the database drops the transaction with it.
    }
}

// `open` is cleared only after COMMIT succeeds; if it throws, the destructor still tries to roll
// back.
void Transaction::Commit() {
    conn.Exec("COMMIT");
    open = false;
}

}  // namespace lr::server
