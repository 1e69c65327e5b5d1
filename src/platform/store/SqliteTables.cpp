/*
 * Runs SQL for the game's tables on the connection the profile store owns, and reads result rows
 * by column number. Writes are handed to the store, which keeps them with the change they belong
 * to; queries are prepared, bound, stepped and finalized here, each row copied into typed values
 * before the caller's function sees it. A column that is missing or of another type reads as a
 * default. The tables object holds a reference to the store, so it must not outlive it.
 */
#include <sqlite3.h>

#include "platform/store/SqliteStore.h"

namespace lr::platform {

// A real number is not rounded: 2.5 gives d, as NULL, text and a column past the end do.
std::int64_t SqlRow::Int(std::size_t i, std::int64_t d) const {
    if (i >= columns.size()) return d;
    if (const auto* v = std::get_if<std::int64_t>(&columns[i])) return *v;
    return d;
}
// Integers are widened, since SQLite may hand back a whole number as INTEGER: 3 reads as 3.0.
double SqlRow::Real(std::size_t i, double d) const {
    if (i >= columns.size()) return d;
    if (const auto* v = std::get_if<double>(&columns[i])) return *v;
    if (const auto* v = std::get_if<std::int64_t>(&columns[i])) return static_cast<double>(*v);
    return d;
}
// An empty result may be a stored empty string, a NULL, a number or a missing column; IsNull
// singles out the NULL and the missing one.
std::string SqlRow::Text(std::size_t i) const {
    if (i >= columns.size()) return {};
    if (const auto* v = std::get_if<std::string>(&columns[i])) return *v;
    return {};
}
std::string SqlRow::Bytes(std::size_t i) const {
    if (i >= columns.size()) return {};
    if (const auto* v = std::get_if<Blob>(&columns[i])) return v->bytes;
    return {};
}
bool SqlRow::IsNull(std::size_t i) const {
    return i >= columns.size() || std::holds_alternative<std::monostate>(columns[i]);
}

// The game's tables on the profile's connection. Statements are prepared per call: they run
// once per run or per screen, never per frame.
class SqliteTables final : public ProfileTables {
public:
    explicit SqliteTables(SqliteStore& s) : store(s) {}

    bool Execute(std::string_view sql, const std::vector<SqlValue>& params) override {
        return store.Execute(sql, params);
    }
    bool Query(std::string_view sql, const std::vector<SqlValue>& params,
               const std::function<void(const SqlRow&)>& onRow) override {
        sqlite3_stmt* stmt = nullptr;
        // The length is passed along, so the view need not end in a zero byte. Only the first
        // statement in sql is compiled.
        if (sqlite3_prepare_v2(store.db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            store.Fail("prepare a statement on", "runs");
            return false;
        }
        SqliteStore::BindAll(stmt, params);
        int rc;
        SqlRow row;
        // Stepping through the store gets a failure logged and keeps a running Transaction from
        // being committed on a half-finished read.
        while ((rc = store.Step(stmt, "read a table of", "runs")) == SQLITE_ROW) {
            const int n = sqlite3_column_count(stmt);
            // The row is reused, so every column goes back to null first: a NULL takes the default
            // case below and must not show the previous row's value.
            row.columns.assign(static_cast<std::size_t>(n), std::monostate{});
            for (int c = 0; c < n; ++c) {
                auto& out = row.columns[static_cast<std::size_t>(c)];
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        out = static_cast<std::int64_t>(sqlite3_column_int64(stmt, c));
                        break;
                    case SQLITE_FLOAT:
                        out = sqlite3_column_double(stmt, c);
                        break;
                    case SQLITE_TEXT:
                        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                          static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
                        break;
                    case SQLITE_BLOB: {
                        // SQLite gives a null pointer for a blob of length zero, which std::string
                        // must not be built from.
                        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                        out = Blob{
                            std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)))};
                        break;
                    }
                    default:
                        break;
                }
            }
            onRow(row);
        }
        sqlite3_finalize(stmt);
        // False can follow rows already passed to onRow, when a later step failed.
        return rc == SQLITE_DONE;
    }
    // The id belongs to the connection, so any later insert on it, the store's own included,
    // replaces it: read it right after the insert.
    std::int64_t LastInsertId() override { return sqlite3_last_insert_rowid(store.db); }
    bool readOnly() const override { return store.readOnlyFile; }

private:
    SqliteStore& store;
};

std::unique_ptr<ProfileTables> MakeSqliteTables(SqliteStore& store) {
    return std::make_unique<SqliteTables>(store);
}

}  // namespace lr::platform
