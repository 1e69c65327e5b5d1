#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Sql.h"

namespace lr::server {

// Random bytes from the system's generator, as lowercase hex.
std::string RandomHex(std::size_t bytes);
std::string Sha256Hex(const std::string& text);

struct NewPlayer {
    std::string id, token, name;
};

struct SubmissionState {
    std::string id, status, reason;
    std::optional<std::int64_t> rank;
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string player, name, submission;
    std::int64_t distance = 0;
};

struct Board {
    std::string date;
    std::int64_t players = 0;
    std::vector<BoardEntry> top, around;
    std::optional<std::int64_t> rank;
    double percentile = 0;
};

struct Winner {
    std::string date, player, name, submission;
    std::int64_t distance = 0;
};

// A verification job as a worker claimed it.
struct Job {
    std::string submission, player, date, summary, replay;
    std::int64_t receivedMs = 0, issuedMs = 0;
    int attempts = 0;
};

struct Verdict {
    bool accepted = false;
    std::string reason;  // a rejection's code
    std::int64_t distance = 0;
};

// Everything the server keeps, on either database. Stateless: any number of processes may
// share one PostgreSQL; every rule that must hold across them is a row lock or a constraint.
class Store {
public:
    explicit Store(Pool& pool) : pool(pool) {}
    // Brings the schema up to the newest version (one process at a time).
    void Migrate();
    int SchemaVersion();

    NewPlayer CreatePlayer(const std::string& name, std::int64_t nowMs);
    // The player a token belongs to; nothing for a wrong or malformed token.
    std::optional<std::string> Authenticate(const std::string& token);
    bool Rename(const std::string& player, const std::string& name);
    std::string IssueTicket(const std::string& player, const std::string& date, std::int64_t nowMs);

    enum class Submitted { New, Existing, Taken };
    Submitted Submit(const std::string& player, const std::string& id, const std::string& ticket,
                     const std::string& date, const std::string& replay, const std::string& summary,
                     std::int64_t nowMs, SubmissionState& state);
    std::optional<SubmissionState> Submission(const std::string& player, const std::string& id);

    // Takes the next job whose lease has run out (or that never had one) until nowMs + leaseMs.
    std::optional<Job> Claim(const std::string& owner, std::int64_t nowMs, std::int64_t leaseMs);
    // Records the verdict, once: false when this owner's lease was lost to another worker (whose
    // verdict then counts).
    bool Finish(const Job& job, const std::string& owner, const Verdict& verdict, std::int64_t nowMs);
    std::int64_t PendingJobs();

    Board BoardOf(const std::string& date, const std::string& around, std::size_t topCount = 100);
    std::vector<Winner> Winners(std::size_t count = 365);
    std::optional<std::string> AcceptedReplay(const std::string& submission);

private:
    std::optional<std::int64_t> RankOf(Connection& c, const std::string& date, const std::string& player);
    Pool& pool;
};

}  // namespace lr::server
