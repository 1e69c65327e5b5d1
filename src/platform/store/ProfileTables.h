#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lr::platform {

// Bytes kept as a BLOB (a std::string is kept as TEXT).
struct Blob {
    std::string bytes;
};
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

// One result row; a column of another type reads as the given default.
struct SqlRow {
    std::vector<SqlValue> columns;
    std::int64_t Int(std::size_t i, std::int64_t d = 0) const;
    double Real(std::size_t i, double d = 0) const;
    std::string Text(std::size_t i) const;
    std::string Bytes(std::size_t i) const;
    bool IsNull(std::size_t i) const;
};

// The tables a game keeps in the profile file beside the key-value prefs: which names they
// use, the schema version this build writes (the file's PRAGMA user_version) and how to bring
// an older file up to it. The engine runs the migration; the game owns the SQL.
struct TableSchema {
    int version = 0;
    std::vector<std::string> tables;
    // The statements that take a file from version `from` (0: a profile without any of the
    // tables) to `version`; they run in one transaction with the version change.
    std::function<std::vector<std::string>(int from)> migrate;
};

// Statements on the game's tables, on the profile's own connection: inside a store
// Transaction they are kept or undone with the profile's values. Values are always bound as
// parameters (?1, ?2, ...), never pasted into the SQL.
class ProfileTables {
public:
    virtual ~ProfileTables() = default;
    // False (logged) when the statement fails; inside a Transaction the whole change is then
    // given up.
    virtual bool Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual bool Query(std::string_view sql, const std::vector<SqlValue>& params,
                       const std::function<void(const SqlRow&)>& onRow) = 0;
    virtual std::int64_t LastInsertId() = 0;
    // A file written by a newer build: its tables are read, never written.
    virtual bool readOnly() const = 0;
};

}  // namespace lr::platform
