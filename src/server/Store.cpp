/*
 * Keeps players, tickets, submissions, verification jobs and the daily boards in SQL. A submission
 * uses up a ticket and, if that was valid, is stored as pending with a job row; a worker takes the
 * job with Claim for a limited time and settles it with Finish, which deletes the job and may
 * update the player's entry for that date. Board ranks are computed from the entries when asked
 * for. Methods lease their own connection, and steps that must hold together share a Transaction.
 * Migrate has to run first, since the others expect its tables.
 */
#include "server/Store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace lr::server {

// Gives two characters a byte, the high half first: 0xaf becomes "af". It throws rather than
// return weak bytes when the generator fails.
std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("the system's random generator failed");
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Gives 64 lowercase hex characters, the form kept in token_hash and compared in Authenticate.
std::string Sha256Hex(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha-256 failed");
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

namespace {

// The number itself means nothing to PostgreSQL, but processes sharing a database must use the
// same one to exclude each other.
constexpr std::int64_t kMigrationLock = 28028;

// Each entry is one schema version; a released one never changes, the next change is a new entry.
std::vector<std::string> Migrations(Dialect d) {
    // The column type for raw bytes is the one difference between the two schemas. In the steps
    // below, `lease_until` defaults to 0 so that a new job can be claimed at once, and the key
    // (date, player) of `entries` allows a player one entry a date.
    const std::string blob = d == Dialect::Postgres ? "BYTEA" : "BLOB";
    return {
        "CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL, name TEXT NOT NULL, "
        "created_ms BIGINT NOT NULL);"
        "CREATE TABLE tickets (id TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), "
        "date TEXT NOT NULL, issued_ms BIGINT NOT NULL, used_by TEXT);"
        "CREATE TABLE submissions (id TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), "
        "ticket TEXT NOT NULL, date TEXT NOT NULL, received_ms BIGINT NOT NULL, issued_ms BIGINT, "
        "replay " +
            blob +
            " NOT NULL, summary TEXT NOT NULL, status TEXT NOT NULL, reason TEXT, "
            "distance BIGINT, verified_ms BIGINT);"
            "CREATE TABLE jobs (submission TEXT PRIMARY KEY REFERENCES submissions(id), lease_owner TEXT, "
            "lease_until BIGINT NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX jobs_lease ON jobs (lease_until);"
            "CREATE TABLE entries (date TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), "
            "submission TEXT NOT NULL REFERENCES submissions(id), distance BIGINT NOT NULL, at_ms BIGINT NOT "
            "NULL, "
            "PRIMARY KEY (date, player));"
            "CREATE INDEX entries_rank ON entries (date, distance DESC, at_ms, player);",
    };
}

// The board's order: the longer run first, then the earlier, then the player id (never a tie).
// `f` is the entry compared with the one given as $2 (distance), $3 (time), $4 (player).
constexpr const char* kAhead =
    "(f.distance > $2 OR (f.distance = $2 AND (f.at_ms < $3 OR (f.at_ms = $3 AND f.player < $4))))";

}  // namespace

// Brings the schema up to the newest version and does nothing when it is there already, so it can
// run at each start. The advisory lock belongs to the session, not the transaction, so the same
// connection must take and release it.
void Store::Migrate() {
    auto c = pool.Get();
    const bool pg = c->dialect() == Dialect::Postgres;
    // Two processes started together must not both create the tables.
    if (pg) c->Exec("SELECT pg_advisory_lock($1)", {kMigrationLock});
    try {
        c->Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // A step and its version row commit together, so a failure leaves no half-made schema. On
        // SQLite this takes the write lock before the version is read, so a second process waits
        // and then finds the work done.
        Transaction t(*c);
        const auto have = c->Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version").Int(0, 0);
        const auto steps = Migrations(c->dialect());
        // The entry at index v leads to version v + 1. With 0 recorded, steps[0] runs and 1 is
        // written; with 1 recorded and one step, the loop does not run.
        for (std::size_t v = static_cast<std::size_t>(have); v < steps.size(); ++v) {
            c->Exec(steps[v]);
            c->Exec("INSERT INTO schema_version (version) VALUES ($1)", {static_cast<std::int64_t>(v + 1)});
        }
        t.Commit();
    } catch (...) {
        // `t` lives inside the try block and has rolled back by now. That matters, since
        // PostgreSQL refuses other statements in a failed transaction. A broken connection loses
        // its lock with its session.
        if (pg && !c->broken()) c->Exec("SELECT pg_advisory_unlock($1)", {kMigrationLock});
        throw;
    }
    // Without this the connection would go back to the pool still holding the lock, and another
    // process would wait on it.
    if (pg) c->Exec("SELECT pg_advisory_unlock($1)", {kMigrationLock});
}

int Store::SchemaVersion() {
    auto c = pool.Get();
    return static_cast<int>(c->Exec("SELECT COALESCE(MAX(version), 0) FROM schema_version").Int(0, 0));
}

// The token is the 32-character id, a dot and 64 more hex characters. Only its hash is stored, so
// this return value is the one chance to hand it to the player. An empty name becomes "Driver-"
// and the first four characters of the id.
NewPlayer Store::CreatePlayer(const std::string& name, std::int64_t nowMs) {
    NewPlayer p;
    p.id = RandomHex(16);
    p.token = p.id + "." + RandomHex(32);
    p.name = name.empty() ? "Driver-" + p.id.substr(0, 4) : name;
    auto c = pool.Get();
    c->Exec("INSERT INTO players (id, token_hash, name, created_ms) VALUES ($1, $2, $3, $4)",
            {p.id, Sha256Hex(p.token), p.name, nowMs});
    return p;
}

std::optional<std::string> Store::Authenticate(const std::string& token) {
    // "ID.SECRET": the id finds the row, the whole token's hash must match the stored one.
    const auto dot = token.find('.');
    // 32 + 1 + 64 = 97. Malformed tokens, uppercase hex included, are turned away before any
    // hashing or query.
    if (token.size() != 97 || dot != 32) return std::nullopt;
    for (char ch : token)
        if (!(ch == '.' || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return std::nullopt;
    const std::string id = token.substr(0, 32);
    const std::string hash = Sha256Hex(token);
    auto c = pool.Get();
    const auto r = c->Exec("SELECT token_hash FROM players WHERE id = $1", {id});
    // Compared in constant time, and against a stand-in when there is no such player, so the
    // answer's timing tells nothing about the stored hash.
    const std::string stored = r.empty() ? std::string(64, '0') : r.Text(0, 0);
    // CRYPTO_memcmp reads the same length from both sides, so the sizes must be found equal first.
    const bool same =
        stored.size() == hash.size() && CRYPTO_memcmp(stored.data(), hash.data(), hash.size()) == 0;
    // The empty result is tested as well, so a missing player is refused whatever the comparison
    // gave.
    if (r.empty() || !same) return std::nullopt;
    return id;
}

// False means there is no such player. Both databases count matched rows, so setting the same name
// again still returns true.
bool Store::Rename(const std::string& player, const std::string& name) {
    auto c = pool.Get();
    return c->Exec("UPDATE players SET name = $1 WHERE id = $2", {name, player}).changed == 1;
}

// `used_by` is left NULL, which marks the ticket as unused. The foreign key makes an unknown
// player a DbError.
std::string Store::IssueTicket(const std::string& player, const std::string& date, std::int64_t nowMs) {
    const std::string id = RandomHex(16);
    auto c = pool.Get();
    c->Exec("INSERT INTO tickets (id, player, date, issued_ms) VALUES ($1, $2, $3, $4)",
            {id, player, date, nowMs});
    return id;
}

// Safe to repeat with the same id: the first call stores the submission, later ones from the same
// player get its current state. A bad ticket is not an error here; the submission is stored as
// rejected with the reason, and the result is still New. On Taken `state` is left alone.
Store::Submitted Store::Submit(const std::string& player, const std::string& id, const std::string& ticket,
                               const std::string& date, const std::string& replay, const std::string& summary,
                               std::int64_t nowMs, SubmissionState& state) {
    auto c = pool.Get();
    // Locks the ticket row, so of two submissions with one ticket the second waits and then sees
    // it used. SQLite has no such clause and needs none, as BEGIN IMMEDIATE already lets one
    // writer in at a time.
    const std::string forUpdate = c->dialect() == Dialect::Postgres ? " FOR UPDATE" : "";
    // A second try only when the same id arrived twice at once and the other one won the insert.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Transaction t(*c);
        const auto existing = c->Exec("SELECT player FROM submissions WHERE id = $1", {id});
        if (!existing.empty()) {
            if (existing.Text(0, 0) != player) return Submitted::Taken;
            // Ends the transaction before Submission() reads through a second lease. The row was
            // just seen with this player, so the optional is filled.
            t.Commit();
            state = *Submission(player, id);
            return Submitted::Existing;
        }
        const auto tk = c->Exec(
            "SELECT player, date, issued_ms, used_by FROM tickets WHERE id = $1" + forUpdate, {ticket});
        state = {id, "pending", "", std::nullopt};
        std::optional<std::int64_t> issued;
        // Another player's ticket gets the same reason as one that does not exist, so the answer
        // does not reveal it.
        if (tk.empty() || tk.Text(0, 0) != player) {
            state.status = "rejected", state.reason = "unknown-ticket";
        } else if (tk.at(0, 3)) {
            // Any non-NULL `used_by` means used.
            state.status = "rejected", state.reason = "ticket-used";
        } else if (tk.Text(0, 1) != date) {
            state.status = "rejected", state.reason = "wrong-date";
        } else {
            // Set only for a valid ticket, so refused submissions store NULL in `issued_ms`.
            issued = tk.Int(0, 2);
            c->Exec("UPDATE tickets SET used_by = $1 WHERE id = $2", {id, ticket});
        }
        const bool pending = state.status == "pending";
        // A run refused at the door keeps no replay: nothing of it is ever shown.
        const auto inserted = c->Exec(
            "INSERT INTO submissions (id, player, ticket, date, received_ms, issued_ms, replay, summary, "
            "status, reason) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT (id) DO NOTHING",
            {id, player, ticket, date, nowMs, issued ? SqlValue(*issued) : SqlValue(nullptr),
             Bytes{pending ? replay : std::string()}, summary, state.status,
             pending ? SqlValue(nullptr) : SqlValue(state.reason)});
        // If the same request arrives twice at once, the second may find the ticket just used by
        // the first. The conflict on the id shows this, and the next pass finds the stored row and
        // returns Existing, not a false "ticket-used". The rollback also undoes a ticket update
        // made in this pass.
        if (inserted.changed == 0) continue;  // rolled back by t
        // In the same transaction as the submission, so a pending one cannot be left without a
        // job.
        if (pending) c->Exec("INSERT INTO jobs (submission) VALUES ($1)", {id});
        t.Commit();
        return Submitted::New;
    }
    throw DbUnavailable("submission kept colliding");
}

// The rank is the number of entries ahead plus one: with two ahead it is 3. No entry for the date
// gives nullopt. `kAhead` must agree with the ORDER BY in BoardOf, or ranks and listed places
// would differ.
std::optional<std::int64_t> Store::RankOf(Connection& c, const std::string& date, const std::string& player) {
    const auto me =
        c.Exec("SELECT distance, at_ms FROM entries WHERE date = $1 AND player = $2", {date, player});
    if (me.empty()) return std::nullopt;
    const auto ahead = c.Exec(std::string("SELECT COUNT(*) FROM entries f WHERE f.date = $1 AND ") + kAhead,
                              {date, me.Int(0, 0), me.Int(0, 1), player});
    return ahead.Int(0, 0) + 1;
}

// The rank is that of the player's entry for the date, which may come from another, longer run
// than this submission.
std::optional<SubmissionState> Store::Submission(const std::string& player, const std::string& id) {
    auto c = pool.Get();
    const auto r = c->Exec("SELECT player, status, reason, date FROM submissions WHERE id = $1", {id});
    // Another player's submission is not theirs to see: the same answer as none at all.
    if (r.empty() || r.Text(0, 0) != player) return std::nullopt;
    SubmissionState s{id, r.Text(0, 1), r.Text(0, 2), std::nullopt};
    if (s.status == "accepted") s.rank = RankOf(*c, r.Text(0, 3), player);
    return s;
}

// Takes the job whose lease ran out longest ago; new ones, at 0, come first. With a lease of
// 120000 taken at 1000000, others may claim the job from 1120000 on, so work of a worker that died
// is picked up again. `attempts` goes up with each claim, but no limit is applied here.
std::optional<Job> Store::Claim(const std::string& owner, std::int64_t nowMs, std::int64_t leaseMs) {
    auto c = pool.Get();
    // One statement: PostgreSQL locks the row it picks and skips rows other workers hold;
    // SQLite runs a statement alone, so the same statement there needs no lock clause.
    const std::string skip = c->dialect() == Dialect::Postgres ? " FOR UPDATE SKIP LOCKED" : "";
    const auto r = c->Exec(
        "UPDATE jobs SET lease_owner = $1, lease_until = $2, attempts = attempts + 1 WHERE submission = "
        "(SELECT submission FROM jobs WHERE lease_until <= $3 ORDER BY lease_until, submission LIMIT 1" +
            skip + ") RETURNING submission, attempts",
        {owner, nowMs + leaseMs, nowMs});
    // No job is due: there are none, or the rest are leased or locked by other workers.
    if (r.empty()) return std::nullopt;
    Job job;
    job.submission = r.Text(0, 0);
    job.attempts = static_cast<int>(r.Int(0, 1));
    const auto s = c->Exec(
        "SELECT player, date, summary, replay, received_ms, COALESCE(issued_ms, 0) FROM submissions WHERE id "
        "= $1",
        {job.submission});
    if (s.empty()) throw DbError("a job without its submission");
    job.player = s.Text(0, 0);
    job.date = s.Text(0, 1);
    job.summary = s.Text(0, 2);
    // PostgreSQL returns the replay as hex text, so it goes through BytesOf and not Text.
    job.replay = c->BytesOf(s.at(0, 3));
    job.receivedMs = s.Int(0, 4);
    job.issuedMs = s.Int(0, 5);
    return job;
}

// Returns false, changing nothing, when the job is gone or another owner has claimed it since. A
// worker that outlived its lease can still finish if nobody took the job over. Deletion, verdict
// and board entry commit together, so a crash midway leaves the job to be claimed again.
bool Store::Finish(const Job& job, const std::string& owner, const Verdict& v, std::int64_t nowMs) {
    auto c = pool.Get();
    Transaction t(*c);
    // The job row is the right to decide: whoever deletes it decides, once.
    if (c->Exec("DELETE FROM jobs WHERE submission = $1 AND lease_owner = $2", {job.submission, owner})
            .changed != 1)
        return false;
    c->Exec(
        "UPDATE submissions SET status = $1, reason = $2, distance = $3, verified_ms = $4 "
        "WHERE id = $5 AND status = 'pending'",
        {std::string(v.accepted ? "accepted" : "rejected"),
         v.accepted ? SqlValue(nullptr) : SqlValue(v.reason),
         v.accepted ? SqlValue(v.distance) : SqlValue(nullptr), nowMs, job.submission});
    // Only a strictly longer run replaces the entry: with 500 on the board, another 500 changes
    // nothing and 501 takes its place. The time stored is when the run was received, so a slow
    // verification does not cost the player a tie.
    if (v.accepted)
        c->Exec(
            "INSERT INTO entries (date, player, submission, distance, at_ms) VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (date, player) DO UPDATE SET submission = excluded.submission, "
            "distance = excluded.distance, at_ms = excluded.at_ms WHERE excluded.distance > entries.distance",
            {job.date, job.player, job.submission, v.distance, job.receivedMs});
    t.Commit();
    return true;
}

// Counts jobs being worked on as well as waiting ones, since a row stays until Finish deletes it.
std::int64_t Store::PendingJobs() {
    auto c = pool.Get();
    return c->Exec("SELECT COUNT(*) FROM jobs").Int(0, 0);
}

// An empty `around` gives just the top of the board. For a player without an entry that date, the
// rank stays unset and no neighbours are read.
Board Store::BoardOf(const std::string& date, const std::string& around, std::size_t topCount) {
    auto c = pool.Get();
    Board b;
    b.date = date;
    b.players = c->Exec("SELECT COUNT(*) FROM entries WHERE date = $1", {date}).Int(0, 0);
    // Ranks are not stored but follow from the position: the first row at offset 4 is rank 5. This
    // works because the order has no ties.
    auto read = [&](std::int64_t offset, std::int64_t limit, std::vector<BoardEntry>& out) {
        const auto r = c->Exec(
            "SELECT e.player, p.name, e.distance, e.submission FROM entries e JOIN players p ON p.id = "
            "e.player "
            "WHERE e.date = $1 ORDER BY e.distance DESC, e.at_ms, e.player LIMIT $2 OFFSET $3",
            {date, limit, offset});
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            out.push_back({offset + static_cast<std::int64_t>(i) + 1, r.Text(i, 0), r.Text(i, 1),
                           r.Text(i, 3), r.Int(i, 2)});
    };
    read(0, static_cast<std::int64_t>(topCount), b.top);
    if (!around.empty()) {
        b.rank = RankOf(*c, date, around);
        if (b.rank) {
            // Up to five places on either side. Rank 10 reads 11 rows from offset 4, ranks 5 to
            // 15; rank 3 reads 8 rows from offset 0, ranks 1 to 8, as there is less above it.
            read(std::max<std::int64_t>(*b.rank - 6, 0), *b.rank <= 6 ? *b.rank + 5 : 11, b.around);
            // The share of players at or below this rank: of 200 players, rank 1 gives 100, rank
            // 50 gives 75.5 and rank 200 gives 0.5.
            b.percentile =
                100.0 * static_cast<double>(b.players - *b.rank + 1) / static_cast<double>(b.players);
        }
    }
    return b;
}

// An entry wins its date when none is ahead of it. The player id settles the last ties, so each
// date gives one row and `count` limits dates. The condition repeats `kAhead` against another
// row's columns; change both together. Dates sort as text, the greatest first.
std::vector<Winner> Store::Winners(std::size_t count) {
    auto c = pool.Get();
    const auto r = c->Exec(
        "SELECT e.date, e.player, p.name, e.distance, e.submission FROM entries e JOIN players p ON p.id = "
        "e.player "
        "WHERE NOT EXISTS (SELECT 1 FROM entries f WHERE f.date = e.date AND (f.distance > e.distance OR "
        "(f.distance = e.distance AND (f.at_ms < e.at_ms OR (f.at_ms = e.at_ms AND f.player < e.player))))) "
        "ORDER BY e.date DESC LIMIT $1",
        {static_cast<std::int64_t>(count)});
    std::vector<Winner> out;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
        out.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 4), r.Int(i, 3)});
    return out;
}

// A pending, rejected or unknown submission gives nullopt alike, so callers cannot tell these
// apart.
std::optional<std::string> Store::AcceptedReplay(const std::string& submission) {
    auto c = pool.Get();
    const auto r =
        c->Exec("SELECT replay FROM submissions WHERE id = $1 AND status = 'accepted'", {submission});
    if (r.empty()) return std::nullopt;
    return c->BytesOf(r.at(0, 0));
}

}  // namespace lr::server
