/*
 * Starts real programs as child processes for the server tests and talks to them over pipes, a
 * unix socket and HTTP. Process is the base: it forks, hands back standard output line by line and
 * reaps the child, and both the PostgreSQL cluster and the server under test are held as one. A
 * typical test takes a database url from the cluster, starts a server on it, creates a player,
 * gets a ticket, submits a played run and polls until it is decided. Setup failures throw with the
 * program's log where there is one.
 */
#include "Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "history/DailyRoad.h"
#include "history/RunLog.h"
#include "platform/replay/Replay.h"
#include "server/Requests.h"
#include "server/Sql.h"

namespace lr::servertest {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin";

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// Reading drains the pipe, so a talkative child cannot block on a full one. The loop ends at end
// of output or after 60 seconds without a complete line; Wait then blocks until the child exits.
int RunToEnd(std::vector<std::string> argv, const std::string& errFile) {
    Process p(std::move(argv), errFile);
    while (p.ReadLine(60)) {
    }
    return p.Wait();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TempDir::TempDir() {
    // mkdtemp writes the unique suffix over the X's in place, so it needs this modifiable string,
    // which afterwards holds the real path.
    std::string pattern = (fs::temp_directory_path() / "lr-server-test-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    dir = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(dir, ignored);
}

Process::Process(std::vector<std::string> argv, const std::string& errFile) {
    int pipeFd[2];
    // With close-on-exec, children started later don't inherit these ends; an inherited write end
    // would keep the reader from seeing end of output. The copy dup2 makes on descriptor 1 doesn't
    // carry the flag, so it survives execv.
    Check(pipe2(pipeFd, O_CLOEXEC) == 0, "pipe failed");
    child = fork();
    Check(child >= 0, "fork failed");
    if (child == 0) {
        dup2(pipeFd[1], 1);
        // Append mode lets successive programs share one log, as the two game runs in PlayDailyRun
        // do.
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, 2);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        // execv does no PATH search, so argv[0] must be a path.
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent; the parent learns of the failure as exit status 127 from Wait.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report end of output after the
    // child exits.
    close(pipeFd[1]);
    out = pipeFd[0];
}

Process::~Process() {
    if (!ended && child > 0) {
        kill(child, SIGTERM);
        Wait();
    }
    if (out >= 0) close(out);
}

// One read may bring several lines or part of one, so the rest stays in buffered. After a read of
// "a\nb\nc", two calls return "a" and "b", and "c" waits for its newline. Empty means the time ran
// out, the output ended or the read failed.
std::optional<std::string> Process::ReadLine(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        const auto nl = buffered.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffered.substr(0, nl);
            buffered.erase(0, nl + 1);
            return line;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline check decides.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t got = read(out, chunk, sizeof chunk);
        if (got <= 0) return std::nullopt;
        buffered.append(chunk, static_cast<std::size_t>(got));
    }
}

void Process::Signal(int sig) {
    // Once reaped, the process id may belong to another process, so it is no longer signalled.
    if (!ended) kill(child, sig);
}

int Process::Wait() {
    // The status is handed out once; later calls return 0 whatever the child's result was.
    if (ended) return 0;
    int status = 0;
    waitpid(child, &status, 0);
    ended = true;
    // Death by signal follows the shell's convention: SIGTERM, 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool Postgres::Available() {
    return fs::exists(fs::path(kPgBin) / "postgres") && fs::exists(fs::path(kPgBin) / "initdb");
}

// PostgreSQL refuses to run as root, so under root the command goes through setpriv as nobody.
// setpriv replaces itself with the command, so the process id, and with it Signal, still reaches
// PostgreSQL itself.
std::vector<std::string> Postgres::AsOwner(std::vector<std::string> argv) const {
    if (geteuid() != 0) return argv;
    std::vector<std::string> out = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                    "--"};
    out.insert(out.end(), argv.begin(), argv.end());
    return out;
}

Postgres::Postgres() {
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        Check(nobody != nullptr, "no user nobody to run PostgreSQL as");
        // mkdtemp made the folder accessible to its owner alone, so nobody must own it before
        // initdb can create the data in it.
        Check(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0,
              "chown of the cluster folder failed");
    }
    Check(RunToEnd(AsOwner({std::string(kPgBin) + "/initdb", "-D", dir.path() + "/data", "-U", "lanerush",
                            "-A", "trust", "-E", "UTF8", "--no-sync", "--no-instructions"}),
                   dir.path() + "/initdb.log") == 0,
          "initdb failed: " + ReadFile(dir.path() + "/initdb.log"));
    Start();
}

void Postgres::Start() {
    // listen_addresses empty: no TCP socket at all, only the unix socket in the private folder.
    server = std::make_unique<Process>(
        AsOwner({std::string(kPgBin) + "/postgres", "-D", dir.path() + "/data", "-k", dir.path(), "-c",
                 "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=200", "-p", "5432"}),
        dir.path() + "/postgres.log");
    // The server accepts connections some time after it starts, so a query is tried up to 300
    // times with 50 ms between, about 15 seconds of waiting in all.
    for (int i = 0; i < 300; ++i) {
        try {
            server::Pool pool(url());
            pool.Get()->Exec("SELECT 1");
            return;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    throw std::runtime_error("PostgreSQL did not start: " + ReadFile(dir.path() + "/postgres.log"));
}

void Postgres::Stop() {
    if (!server) return;
    server->Signal(SIGINT);  // fast shutdown
    // Waiting for the exit means the data folder is no longer in use when Start is called on it
    // again.
    server->Wait();
    server.reset();
}

Postgres::~Postgres() {
    Stop();
}

std::string Postgres::url(const std::string& database) const {
    // With no host before the database name, libpq takes the host parameter, and a path there
    // means the folder holding the unix socket.
    return "postgresql:///" + database + "?host=" + dir.path() + "&port=5432&user=lanerush";
}

std::string Postgres::NewDatabase() {
    // Shared by all clusters in the test process, so names don't repeat: test_1, test_2 and so on.
    static int count = 0;
    const std::string name = "test_" + std::to_string(++count);
    server::Pool pool(url());
    pool.Get()->Exec("CREATE DATABASE " + name);  // a name of our own making, not outside input
    return url(name);
}

// The cluster is built on the first call and kept until the process exits. Callers get null where
// PostgreSQL isn't installed and must check for it.
Postgres* SharedPostgres() {
    static std::unique_ptr<Postgres> shared = Postgres::Available() ? std::make_unique<Postgres>() : nullptr;
    return shared.get();
}

Server::Server(const std::string& db, std::vector<std::string> extra, const std::string& logFile) {
    std::vector<std::string> argv = {LR_SERVER, "--db", db, "--port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    proc = std::make_unique<Process>(argv, logFile);
    const auto line = proc->ReadLine(60);
    Check(line && line->rfind("listening on 127.0.0.1:", 0) == 0,
          "lanerush-server did not start: " + ReadFile(logFile));
    port = std::stoi(line->substr(std::string("listening on 127.0.0.1:").size()));
}

Server::~Server() = default;

httplib::Client Server::Client() const {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(30);
    return c;
}

// Two runs of the game share one profile: the first plays and stores the run, the second exports
// its replay. Summary and length are then worked out from the decoded replay.
PlayedRun PlayDailyRun(const std::string& date, double skill, int seed, const std::string& folder) {
    const std::string profile = folder + "/profile.db", file = folder + "/run.lrr",
                      log = folder + "/lanerush.log";
    Check(RunToEnd(
              {LR_LANERUSH, "--headless", "--autopilot", "--autopilot-skill", std::to_string(skill), "--seed",
               std::to_string(seed), "--daily", date, "--runs", "1", "--quiet", "--profile", profile},
              log) == 0,
          "the run failed: " + ReadFile(log));
    Check(RunToEnd({LR_LANERUSH, "--profile", profile, "--export-replay", "1", file}, log) == 0,
          "export failed: " + ReadFile(log));
    PlayedRun run;
    run.replay = ReadFile(file);
    std::string error;
    const auto replay = platform::Replay::Decode(run.replay, error);
    Check(replay.has_value(), "the exported replay does not decode: " + error);
    run.summary = history::SummaryOf(*replay);
    run.seconds = replay->seconds();
    return run;
}

json SummaryOf(const history::RunRow& row) {
    return server::SummaryJson(row);
}

std::string TodayUtc() {
    return history::TodayUtc();
}

Player NewPlayer(httplib::Client& c, const std::string& name) {
    const auto r = c.Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    Check(r && r->status == 201, "no player");
    const auto body = json::parse(r->body);
    return {body.at("player"), body.at("token")};
}

std::string Ticket(httplib::Client& c, const Player& p, const std::string& date) {
    const auto r = c.Post("/v1/tickets", {{"Authorization", "Bearer " + p.token}},
                          json{{"date", date}}.dump(), "application/json");
    Check(r && r->status == 201, "no ticket: " + (r ? r->body : std::string("no answer")));
    return json::parse(r->body).at("ticket");
}

// The HTTP status is returned unchecked, so tests can look at refusals too. The replay is binary,
// hence the base64 inside JSON.
std::pair<int, json> Submit(httplib::Client& c, const Player& p, const std::string& id,
                            const std::string& ticket, const std::string& date, const std::string& replay,
                            const json& summary) {
    const json body = {{"id", id},
                       {"ticket", ticket},
                       {"date", date},
                       {"replay", server::EncodeBase64(replay)},
                       {"summary", summary}};
    const auto r =
        c.Post("/v1/submissions", {{"Authorization", "Bearer " + p.token}}, body.dump(), "application/json");
    Check(r != nullptr, "no answer to a submission");
    return {r->status, json::parse(r->body)};
}

json Decided(httplib::Client& c, const Player& p, const std::string& id, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        const auto r = c.Get(("/v1/submissions/" + id).c_str(), {{"Authorization", "Bearer " + p.token}});
        Check(r && r->status == 200, "no such submission: " + id);
        const auto body = json::parse(r->body);
        // Whatever status follows "pending" counts as decided; the caller checks which one it is.
        if (body.at("status") != "pending") return body;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("still pending: " + id);
}

}  // namespace lr::servertest
