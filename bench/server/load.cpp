// The leaderboard under load on loopback: one PostgreSQL, two lanerush-server processes behind
// a client-side balancer, 200 players sending ranked daily runs (true and forged, mixed) while
// others read the board. Midway one server is SIGKILLed (and started again, as a supervisor
// would), later PostgreSQL is restarted. Then: every accepted run is on the board exactly once,
// every forged one absent, and no success a client saw was lost. Bounded: a fixed number of
// submissions, and the whole run gives up after --timeout seconds.
//   bench_server_load [--submissions N] [--players N] [--workers N] [--timeout S]
#include <fmt/format.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "../../tests/server/Harness.h"
#include "server/Requests.h"
#include "server/Sql.h"

using namespace lr;
using namespace lr::servertest;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// What one submission pretends to be: an honest run or one of five forgeries. A new kind needs a
// reason in ExpectedReason, a share in KindOf and a step in the player lambda that does the
// tampering. The numeric value is printed beside the first 400 answer, so reordering the
// enumerators changes how that message reads.
enum class Kind { Valid, EditedSummary, OtherDay, Truncated, BitFlip, ReusedTicket };
// The reason the audit demands for a rejected forgery, compared as an exact string with the reason
// column of the submissions table, so both spellings have to change together. For Valid the audit
// checks just the status.
const char* ExpectedReason(Kind k) {
    switch (k) {
        case Kind::Valid:
            return "";
        case Kind::EditedSummary:
            return "summary-mismatch";
        case Kind::OtherDay:
            return "wrong-date";
        case Kind::Truncated:
            return "bad-replay";
        case Kind::BitFlip:
            return "bad-replay";
        case Kind::ReusedTicket:
            return "ticket-used";
    }
    // Reached just by a value outside the enumerators. With no default label above, a compiler can
    // warn when a newly added kind is missing from the switch.
    return "";
}

// The mix: one in ten a true run, one in twenty an edited summary (both played again in full),
// the rest forgeries refused before any play.
Kind KindOf(int i) {
    // Each block of 20 consecutive indices holds 2 true runs, 1 edited summary, 4 runs of another
    // day, 4 truncated, 4 with a flipped bit and 5 reused tickets. For 20000 submissions that
    // makes 2000, 1000, 4000, 4000, 4000 and 5000, before the player lambda turns some reused
    // tickets into true runs.
    const int m = i % 20;
    if (m < 2) return Kind::Valid;
    if (m < 3) return Kind::EditedSummary;
    if (m < 7) return Kind::OtherDay;
    if (m < 11) return Kind::Truncated;
    if (m < 15) return Kind::BitFlip;
    return Kind::ReusedTicket;
}

// What the client knows about one submission, kept to be compared with the database at the end.
// The kind is the one really sent, after any fallback, and the distance is that of the run as
// played, even when the summary sent was edited.
struct Sent {
    std::string id, player;
    Kind kind;
    int distance = 0;
    bool acknowledged = false;  // a 2xx answer reached the client
};

// User plus system CPU time of a living process, read from Linux's /proc. It gives 0 when the stat
// file can't be read, so it has to be called before the process is killed and waited for.
double CpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program name in parentheses, which may itself contain spaces or
    // parentheses. Splitting starts after the last one, so the fields that follow keep fixed
    // positions.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    std::vector<std::string> f;
    while (rest >> field) f.push_back(field);
    // With the pid and name cut off, f[0] is field 3 of the stat line. Fields 14 and 15, user and
    // system time in clock ticks, are therefore f[11] and f[12], and 13 fields are the least that
    // will do.
    if (f.size() < 13) return 0;
    return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Takes its own copy, so sorting leaves the caller's order alone. The index is p times the size,
// rounded down and capped at the last element: with 200 values, p = 0.99 reads index 198 and p = 1
// would read 199. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

// Plays the runs and starts the database and servers, then registers the players before any thread
// starts. The main thread injects the faults while the player threads send, waits for the job
// queue to drain, and audits the tables against what the clients recorded. Exit status 0 means the
// audit passed, 1 a failure or timeout, 2 that PostgreSQL is not installed.
int main(int argc, char** argv) {
    int submissions = 20000, playerCount = 200, workers = 2;
    double timeout = 1800;
    // Options are read as name and value pairs. An unknown name is skipped along with its value,
    // and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--submissions")
            submissions = std::stoi(argv[i + 1]);
        else if (a == "--players")
            playerCount = std::stoi(argv[i + 1]);
        else if (a == "--workers")
            workers = std::stoi(argv[i + 1]);
        else if (a == "--timeout")
            timeout = std::stod(argv[i + 1]);
    }
    if (!Postgres::Available()) {
        std::fprintf(stderr, "load: Debian's postgresql-15 is needed (scripts/setup)\n");
        return 2;
    }
    TempDir dir;
    const std::string today = TodayUtc();
    std::printf("load: playing the runs to send\n");
    // Playing a run is done once per seed, up front, so its cost stays out of the timings. The
    // submissions share these eight: number i sends run i % 8 under its own id and ticket.
    std::vector<PlayedRun> runs;
    for (int seed = 1; seed <= 8; ++seed) {
        const std::string folder = dir.path() + "/run" + std::to_string(seed);
        std::filesystem::create_directory(folder);
        runs.push_back(PlayDailyRun(today, 0.1, seed, folder));
    }
    std::filesystem::create_directory(dir.path() + "/other");
    // Played for a different day but later submitted with today's ticket and date, which is what
    // makes an OtherDay forgery.
    const PlayedRun other = PlayDailyRun("2026-06-01", 0.1, 3, dir.path() + "/other");

    Postgres pg;
    const std::string db = pg.url();
    const std::vector<std::string> args = {
        "--clock-slack", "3600", "--lease-seconds", "15",
        "--cpu-seconds", "10",   "--workers",       std::to_string(workers),
        "--player-rate", "0",    "--address-rate",  "0",
        "--threads",     "16"};
    // Guards ports, which the player and reader threads read on each attempt while the main thread
    // replaces an entry after the kill.
    std::mutex serversLock;
    std::vector<std::unique_ptr<Server>> servers;
    servers.push_back(std::make_unique<Server>(db, args, dir.path() + "/a.log"));
    servers.push_back(std::make_unique<Server>(db, args, dir.path() + "/b.log"));
    // The balancer's two slots. They are separate from the indices in servers: the replacement for
    // server A is appended there as a third entry but takes over slot 0 here.
    std::vector<int> ports = {servers[0]->port, servers[1]->port};
    double killedCpu = 0;

    // One request, through the balancer: the player's server first, the other one when it does
    // not answer or answers 5xx, with backoff, as a load balancer and a retrying client would.
    auto request = [&](int home, const std::function<httplib::Result(httplib::Client&)>& send) {
        // Even attempts go to the home slot and odd ones to the other. An answer below 500, a 4xx
        // included, is final. The waits are 20, 40, 80, 160, 320 and then 640 ms each, so giving
        // up after 202 tries takes about 126 s of waiting and returns status 0 with an empty body.
        for (int attempt = 0;; ++attempt) {
            int port;
            {
                // The port is looked up again for each attempt and the lock released before
                // sending, so a retry finds a restarted server and a slow request holds nobody
                // else up.
                std::lock_guard hold(serversLock);
                port = ports[static_cast<std::size_t>((home + attempt) % 2)];
            }
            httplib::Client c("127.0.0.1", port);
            c.set_connection_timeout(2);
            c.set_read_timeout(30);
            auto r = send(c);
            if (r && r->status < 500) return std::make_pair(r->status, r->body);
            if (attempt > 200) return std::make_pair(0, std::string());
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::min(1000, 20 << std::min(attempt, 5))));
        }
    };

    std::printf("load: %d players, %d submissions, %d verification threads in each of 2 servers\n",
                playerCount, submissions, workers);
    std::vector<Player> players(static_cast<std::size_t>(playerCount));
    for (int p = 0; p < playerCount; ++p) {
        const auto [status, body] = request(p, [&](httplib::Client& c) {
            return c.Post("/v1/players", json{{"name", "Load " + std::to_string(p)}}.dump(),
                          "application/json");
        });
        if (status != 201) return std::fprintf(stderr, "load: no player\n"), 1;
        const auto j = json::parse(body);
        // Filled in completely before the threads start and only read afterwards, which is why the
        // players need no lock.
        players[static_cast<std::size_t>(p)] = {j["player"], j["token"]};
    }

    // One slot per submission, sized in advance so that it never reallocates. A slot is written
    // just by the thread that claimed its index, and the audit reads it after those threads are
    // joined.
    std::vector<Sent> sent(static_cast<std::size_t>(submissions));
    std::vector<double> submitMs, boardMs;
    std::map<int, int> statusCount;
    std::mutex statsLock;
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> reading{true};
    const auto started = Clock::now();

    auto player = [&](int p) {
        const Player& me = players[static_cast<std::size_t>(p)];
        const httplib::Headers auth = {{"Authorization", "Bearer " + me.token}};
        std::string lastTicket;
        // The atomic counter hands each index to exactly one thread, so players share the work
        // without a fixed quota and a slow one holds back only its current submission.
        for (int i; (i = next.fetch_add(1)) < submissions;) {
            Sent& s = sent[static_cast<std::size_t>(i)];
            s.kind = KindOf(i);
            // A reused ticket needs one used before it.
            if (s.kind == Kind::ReusedTicket && lastTicket.empty()) s.kind = Kind::Valid;
            s.player = me.id;
            s.id = fmt::format("load-{:06}", i);
            const PlayedRun& run =
                s.kind == Kind::OtherDay ? other : runs[static_cast<std::size_t>(i) % runs.size()];
            std::string ticket = lastTicket;
            // Any kind but ReusedTicket asks for a ticket of its own, so that a forgery is refused
            // for its own defect and not for its ticket.
            if (s.kind != Kind::ReusedTicket || ticket.empty()) {
                const auto [status, body] = request(p, [&](httplib::Client& c) {
                    return c.Post("/v1/tickets", auth, json{{"date", today}}.dump(), "application/json");
                });
                if (status != 201) {
                    std::lock_guard hold(statsLock);
                    // Ticket failures are stored under the negated status, so a 429 here becomes
                    // key -429 and stays apart from a 429 to a submission. The index still counts
                    // as done, or the main loop would wait for it until the timeout; being
                    // unacknowledged, it fails the final check.
                    ++statusCount[-status];
                    ++done;
                    continue;
                }
                ticket = json::parse(body)["ticket"];
            }
            std::string replay = run.replay;
            json summary = SummaryOf(run.summary);
            // Twice the distance plus one differs from the real distance for any value of 0 or
            // more, so a run of distance 0 is forged as well.
            if (s.kind == Kind::EditedSummary) summary["distance"] = run.summary.distance * 2 + 1;
            if (s.kind == Kind::Truncated) replay.resize(replay.size() / 2);
            // Flips a single bit just past the middle and leaves the length unchanged. The replay
            // has to be at least 11 bytes long for this index to lie inside it.
            if (s.kind == Kind::BitFlip) replay[replay.size() / 2 + 5] ^= 0x04;
            s.distance = run.summary.distance;
            const std::string body = json{
                {"id", s.id},
                {"ticket", ticket},
                {"date", today},
                {"replay", server::EncodeBase64(replay)},
                {"summary", summary}}.dump();
            // The clock covers the whole balanced request with its retries and backoff, so the
            // faults show in the tail. Fetching the ticket is not included. The body is built
            // once, so a retry repeats the same id and ticket.
            const auto t0 = Clock::now();
            const auto [status, answer] = request(p, [&](httplib::Client& c) {
                return c.Post("/v1/submissions", auth, body, "application/json");
            });
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            s.acknowledged = status == 200 || status == 202;
            // Only a ticket a submission took is used up.
            if (s.acknowledged && s.kind != Kind::ReusedTicket) lastTicket = ticket;
            std::lock_guard hold(statsLock);
            ++statusCount[status];
            if (status == 400 && statusCount[400] == 1)
                std::printf("load: 400 for %s (%d): %s\n", s.id.c_str(), static_cast<int>(s.kind),
                            answer.c_str());
            submitMs.push_back(ms);
            ++done;
        }
    };
    // Reads the board around a random player about every 20 ms between answers. The seed is the
    // reader's number, so each reader picks the same sequence of players in every run. The answer
    // is dropped and just the time is kept.
    auto reader = [&](int r) {
        std::mt19937 random(static_cast<unsigned>(r));
        while (reading) {
            const Player& p = players[random() % players.size()];
            const auto t0 = Clock::now();
            request(r, [&](httplib::Client& c) {
                return c.Get(("/v1/boards/" + today + "?around=" + p.id).c_str());
            });
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            {
                std::lock_guard hold(statsLock);
                boardMs.push_back(ms);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    std::vector<std::thread> threads;
    for (int p = 0; p < playerCount; ++p) threads.emplace_back(player, p);
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r) readers.emplace_back(reader, r);

    // The faults, at a third and at two thirds of the submissions.
    bool killed = false, restarted = false;
    server::Pool pool(db);
    while (done < submissions) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::chrono::duration<double>(Clock::now() - started).count() > timeout) {
            std::fprintf(stderr, "load: gave up after %.0f s\n", timeout);
            return 1;
        }
        // With 20000 submissions the kill is due at 6666 done and the database restart at 13333.
        // The count is polled every 100 ms, so the printed numbers can be somewhat higher. The
        // flags make each fault happen once.
        if (!killed && done >= submissions / 3) {
            killed = true;
            // Has to come before the kill, because the process's /proc entry is gone once it has
            // been waited for.
            killedCpu = CpuSecondsOf(servers[0]->process().pid());
            servers[0]->process().Signal(SIGKILL);
            servers[0]->process().Wait();
            std::printf("load: server A SIGKILLed after %d submissions\n", done.load());
            // For these two seconds slot 0 still names the dead server's port, so requests with
            // that home have to get through by failing over to the other one.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            auto again = std::make_unique<Server>(db, args, dir.path() + "/a2.log");
            std::lock_guard hold(serversLock);
            ports[0] = again->port;
            servers.push_back(std::move(again));
        }
        if (!restarted && done >= submissions * 2 / 3) {
            restarted = true;
            pg.Stop();
            std::printf("load: PostgreSQL stopped after %d submissions\n", done.load());
            std::this_thread::sleep_for(std::chrono::seconds(1));
            pg.Start();
            std::printf("load: PostgreSQL started again\n");
        }
    }
    for (auto& t : threads) t.join();
    const double sendSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Everything sent: wait for the workers to finish the queue.
    std::int64_t pending = 1;
    while (pending > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        try {
            // A query that throws, for instance on a connection broken by the database restart,
            // leaves pending at its last value, so the loop tries again until the timeout.
            pending = pool.Get()->Exec("SELECT COUNT(*) FROM jobs").Int(0, 0);
        } catch (const std::exception&) {
        }
        if (std::chrono::duration<double>(Clock::now() - started).count() > timeout) {
            std::fprintf(stderr, "load: %lld jobs still pending after %.0f s\n",
                         static_cast<long long>(pending), timeout);
            return 1;
        }
    }
    const double allSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Cleared only after the queue is empty, so the board latencies also cover the time in which
    // workers are still verifying.
    reading = false;
    for (auto& t : readers) t.join();

    // The audit, straight from the database.
    auto c = pool.Get();
    std::map<std::string, std::pair<std::string, std::string>> state;  // id -> status, reason
    const auto rows = c->Exec("SELECT id, status, COALESCE(reason, '') FROM submissions");
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        state[rows.Text(i, 0)] = {rows.Text(i, 1), rows.Text(i, 2)};
    std::map<std::string, std::string> entryOf;  // player -> submission on the board
    std::map<std::string, int> entryDistance;
    const auto entries = c->Exec("SELECT player, submission, distance FROM entries WHERE date = $1", {today});
    for (std::size_t i = 0; i < entries.rows.size(); ++i) {
        if (entryOf.count(entries.Text(i, 0))) std::printf("FAIL: a player twice on the board\n");
        entryOf[entries.Text(i, 0)] = entries.Text(i, 1);
        entryDistance[entries.Text(i, 0)] = static_cast<int>(entries.Int(i, 2));
    }
    int lost = 0, wrong = 0, acknowledged = 0, accepted = 0, forgedOnBoard = 0, notOnBoard = 0;
    // A player may have several true runs but holds one place on the board, so the board must show
    // the longest: runs of 120 and 310 have to appear as 310.
    std::map<std::string, int> bestOf;
    std::set<std::string> boardIds;
    for (const auto& [player, id] : entryOf) boardIds.insert(id);
    for (const Sent& s : sent) {
        // Only acknowledged submissions are judged here. The others still fail the run, through
        // the comparison of acknowledged with submissions at the end.
        if (!s.acknowledged) continue;
        ++acknowledged;
        const auto it = state.find(s.id);
        if (it == state.end()) {
            ++lost;
            continue;
        }
        const auto& [status, reason] = it->second;
        if (s.kind == Kind::Valid) {
            if (status != "accepted") ++wrong;
            // Counts acknowledged true runs whatever their verdict; one the server did not accept
            // is in wrong too.
            ++accepted;
            bestOf[s.player] = std::max(bestOf[s.player], s.distance);
        } else {
            if (status != "rejected" || reason != ExpectedReason(s.kind)) {
                ++wrong;
                if (wrong < 5)
                    std::printf("unexpected: %s %s %s\n", s.id.c_str(), status.c_str(), reason.c_str());
            }
            if (boardIds.count(s.id)) ++forgedOnBoard;
        }
    }
    for (const auto& [player, best] : bestOf)
        if (!entryOf.count(player) || entryDistance[player] != best) ++notOnBoard;
    // Cast to int before subtracting, since unsigned sizes would wrap around when fewer players
    // are on the board than expected.
    const int extraOnBoard = static_cast<int>(entryOf.size()) - static_cast<int>(bestOf.size());

    double cpu = killedCpu;
    // Starts at 1 because servers[0] is the killed process, whose time was saved in killedCpu. The
    // survivor and the replacement are read live.
    for (std::size_t i = 1; i < servers.size(); ++i) cpu += CpuSecondsOf(servers[i]->process().pid());
    const auto verified = c->Exec("SELECT COUNT(*) FROM submissions WHERE verified_ms IS NOT NULL").Int(0, 0);
    const auto played = c->Exec(
                             "SELECT COUNT(*) FROM submissions WHERE status = 'accepted' OR reason = "
                             "'summary-mismatch'")
                            .Int(0, 0);
    std::printf("\nload: %d submissions acknowledged of %d sent in %.1f s; queue empty after %.1f s\n",
                acknowledged, submissions, sendSeconds, allSeconds);
    std::printf("load: %lld verified by workers (%lld played again in full), %.1f CPU s in the servers\n",
                static_cast<long long>(verified), static_cast<long long>(played), cpu);
    std::printf("load: verified submissions per second per core: %.1f (played in full: %.2f)\n",
                static_cast<double>(verified) / cpu, static_cast<double>(played) / cpu);
    std::printf("load: submission latency p50 %.1f ms, p99 %.1f ms (%zu requests)\n",
                Percentile(submitMs, 0.5), Percentile(submitMs, 0.99), submitMs.size());
    std::printf("load: board read latency p50 %.1f ms, p99 %.1f ms (%zu reads)\n", Percentile(boardMs, 0.5),
                Percentile(boardMs, 0.99), boardMs.size());
    std::printf(
        "load: %d acknowledged but lost, %d with the wrong verdict, %d forged on the board, "
        "%d accepted players missing or wrong on the board, %d players on it without an accepted run\n",
        lost, wrong, forgedOnBoard, notOnBoard, extraOnBoard);
    for (const auto& [status, count] : statusCount)
        std::printf("load: %d answers %s %d\n", count,
                    status < 0 ? "to a ticket request:" : "to a submission:", status < 0 ? -status : status);
    // Requiring at least one true run keeps an audit with nothing to find on the board from
    // passing.
    const bool ok = lost == 0 && wrong == 0 && forgedOnBoard == 0 && notOnBoard == 0 && extraOnBoard == 0 &&
                    acknowledged == submissions && accepted > 0;
    std::printf("load: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
