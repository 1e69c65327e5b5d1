#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace lr::server {

// The server keeps everything in one SQL database, SQLite on one machine or PostgreSQL shared by
// many processes. The statements are written once, with PostgreSQL's $1, $2 ... placeholders;
// the SQLite side renames them. Values only ever travel as parameters, never inside the text.
struct Bytes {
    std::string data;
};
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

// The database is out of reach (not running, restarting, the connection dropped): the request
// may be retried later. Any other failure is a DbError.
struct DbUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SqlResult {
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::int64_t changed = 0;
    bool empty() const { return rows.empty(); }
    const std::optional<std::string>& at(std::size_t row, std::size_t col) const {
        return rows.at(row).at(col);
    }
    std::string Text(std::size_t row, std::size_t col) const { return at(row, col).value_or(""); }
    std::int64_t Int(std::size_t row, std::size_t col) const;
};

enum class Dialect { Sqlite, Postgres };

// One connection, used by one thread at a time.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Dialect dialect() const = 0;
    virtual SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Starts a transaction that will write: SQLite takes its write lock at once (BEGIN
    // IMMEDIATE), so two writers queue instead of failing halfway.
    virtual void Begin() = 0;
    // A bytea/blob column as its bytes.
    virtual std::string BytesOf(const std::optional<std::string>& value) const = 0;
    // Broken beyond this statement: the pool drops it and opens a new one.
    virtual bool broken() const = 0;
};

// Opens connections to one database (the --db text), keeps idle ones for the next request.
class Pool {
public:
    // "sqlite:PATH" or "postgresql://..." / "postgres://..."; throws DbError when it is neither.
    explicit Pool(std::string url);
    ~Pool();
    Dialect dialect() const { return kind; }

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> c) : pool(&pool), conn(std::move(c)) {}
        Lease(Lease&&) = default;
        ~Lease();
        Connection* operator->() { return conn.get(); }
        Connection& operator*() { return *conn; }

    private:
        Pool* pool;
        std::unique_ptr<Connection> conn;
    };
    Lease Get();

private:
    std::unique_ptr<Connection> Open();
    std::string url;
    Dialect kind;
    std::mutex lock;
    std::vector<std::unique_ptr<Connection>> idle;
};

// Commits at Commit(), rolls back if left without it (an exception on the way).
class Transaction {
public:
    explicit Transaction(Connection& c);
    ~Transaction();
    void Commit();

private:
    Connection& conn;
    bool open = true;
};

}  // namespace lr::server
