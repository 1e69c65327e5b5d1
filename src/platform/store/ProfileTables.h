#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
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
// a file up to it. The engine runs the migration; the game owns the SQL.
struct TableSchema {
    // The columns of each of the schema's tables as the file holds them (a missing table has
    // no entry).
    using Columns = std::map<std::string, std::set<std::string>, std::less<>>;

    int version = 0;
    std::vector<std::string> tables;
    // The statements that take the file's tables to `version`; they run in one transaction with
    // the version change. `from` is the version the file claims (0: none of the tables), but
    // tools can reset a user_version to anything: the statements follow `existing`, what the
    // file really holds, so that a step already taken is never taken twice.
    std::function<std::vector<std::string>(int from, const Columns& existing)> migrate;
    // The columns each table must have at `version`. A table that still lacks one after the
    // migration is damaged: the profile's values are used all the same, the tables are not.
    std::vector<std::pair<std::string, std::vector<std::string>>> required;
};

// Statements on the game's tables, on the profile's own connection: inside a store
// Transaction they are kept or undone with the profile's values. Values are always bound as
// parameters (?1, ?2, ...), never pasted into the SQL.
class ProfileTables {
public:
    virtual ~ProfileTables() = default;
    // True when the statement ran, or, when the file does not take it now (full, locked), is
    // kept with its change and made later, whole. False (logged) when the file can never take
    // it (a constraint, a missing column): it is left out and the rest of the change goes on.
    virtual bool Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual bool Query(std::string_view sql, const std::vector<SqlValue>& params,
                       const std::function<void(const SqlRow&)>& onRow) = 0;
    virtual std::int64_t LastInsertId() = 0;
    // A file written by a newer build: its tables are read, never written.
    virtual bool readOnly() const = 0;
};

}  // namespace lr::platform
