#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "history/RunRow.h"

namespace lr::servertest {

// A folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }

private:
    std::string dir;
};

// A program started by the test and stopped (SIGTERM, then waited for) at the end.
class Process {
public:
    // Starts argv; its stdout is readable through ReadLine, its stderr goes to `errFile`.
    Process(std::vector<std::string> argv, const std::string& errFile);
    ~Process();
    // The next line the program printed, waiting at most `seconds`.
    std::optional<std::string> ReadLine(double seconds);
    void Signal(int sig);
    // Waits for the program to end; its exit status.
    int Wait();
    pid_t pid() const { return child; }

private:
    pid_t child = -1;
    int out = -1;
    std::string buffered;
    bool ended = false;
};

// Debian's PostgreSQL 15, a cluster of its own in a temporary folder, reachable only through a
// unix socket in that folder (no TCP port at all). Run as `nobody` when the tests run as root:
// PostgreSQL refuses to run as root.
class Postgres {
public:
    static bool Available();
    Postgres();
    ~Postgres();
    // The --db text of the cluster's first database, and of a new empty one.
    std::string url(const std::string& database = "postgres") const;
    std::string NewDatabase();
    void Stop();
    void Start();

private:
    std::vector<std::string> AsOwner(std::vector<std::string> argv) const;
    TempDir dir;
    std::unique_ptr<Process> server;
};

// lanerush-server on a free loopback port.
class Server {
public:
    Server(const std::string& db, std::vector<std::string> extra, const std::string& logFile);
    ~Server();
    httplib::Client Client() const;
    int port = 0;
    Process& process() { return *proc; }

private:
    std::unique_ptr<Process> proc;
};

// One ranked daily run played headless by the autopilot in a fresh profile (the stock car, no
// upgrades), as the player's game would send it.
struct PlayedRun {
    std::string replay;  // the replay file's bytes
    history::RunRow summary;
    double seconds = 0;  // of frames in the replay, pauses included
};
PlayedRun PlayDailyRun(const std::string& date, double skill, int seed, const std::string& folder);

nlohmann::json SummaryOf(const history::RunRow& row);
std::string TodayUtc();
// One cluster for the whole test program (started at first use); nothing when Debian's
// PostgreSQL 15 is not installed.
Postgres* SharedPostgres();

// The API as a client speaks it.
struct Player {
    std::string id, token;
};
Player NewPlayer(httplib::Client& c, const std::string& name);
std::string Ticket(httplib::Client& c, const Player& p, const std::string& date);
// POST /v1/submissions; the status and the parsed body.
std::pair<int, nlohmann::json> Submit(httplib::Client& c, const Player& p, const std::string& id,
                                      const std::string& ticket, const std::string& date,
                                      const std::string& replay, const nlohmann::json& summary);
// Polls the submission until it is decided (at most `seconds`).
nlohmann::json Decided(httplib::Client& c, const Player& p, const std::string& id, double seconds = 120);

}  // namespace lr::servertest
