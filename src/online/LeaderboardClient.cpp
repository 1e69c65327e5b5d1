#include "online/LeaderboardClient.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "audio/ProfileKeys.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/replay/Replay.h"
#include "platform/store/Base64.h"
#include "platform/store/ProfileTables.h"

namespace lr::online {

namespace {

using nlohmann::json;
using platform::i18n::Tr;
using platform::i18n::TrF;

constexpr int kGameScene = 1;
// How often a verdict is asked for while the server is still checking the run.
constexpr std::int64_t kVerdictPoll = 2;

std::string ErrorCode(const HttpResponse& r) {
    const json j = json::parse(r.body, nullptr, false);
    if (j.is_object())
        if (auto e = j.find("error"); e != j.end() && e->is_string())
            return e->get<std::string>().substr(0, 32);
    return r.status > 0 ? fmt::format("HTTP {}", r.status) : "no answer";
}

std::optional<json> JsonObject(const std::string& body) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::string StringField(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// What a server may call a player or a ticket, and what the profile and the queue may keep of it.
bool PlainId(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// A bearer token goes into a header: printable, no space, nothing that could end the line.
bool PlainToken(const std::string& s) {
    if (s.empty() || s.size() > 256) return false;
    for (char c : s)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// A status worth trying again later: no answer, a busy or failing server.
bool Transient(const HttpResponse& r) {
    return r.status == 0 || r.status == 429 || r.status >= 500;
}

// What a client switched off holds: nothing is sent, nothing answers.
class NoTransport : public HttpTransport {
public:
    void Send(HttpRequest, Done) override {}
    void Poll() override {}
    int pending() const override { return 0; }
};

}  // namespace

LeaderboardClient::LeaderboardClient(std::string server, std::unique_ptr<HttpTransport> t)
    : address(std::move(server)), transport(std::move(t)) {
    while (!address.empty() && address.back() == '/') address.pop_back();
}

namespace {

// ValidServerAddress, with `why` set whatever the answer.
bool CheckServerAddress(const std::string& s, std::string& why) {
    why = "takes an address such as https://board.example.org or http://127.0.0.1:8087";
    const bool http = s.rfind("http://", 0) == 0, https = s.rfind("https://", 0) == 0;
    if (!http && !https) return false;
    std::string_view rest = std::string_view(s).substr(http ? 7 : 8);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // Paths are the API's own ("/v1/..."): the address names the server only.
    if (rest.find_first_of("/?#") != std::string_view::npos) {
        why = "takes the server's address without a path";
        return false;
    }
    std::string_view host = rest, port;
    if (!rest.empty() && rest.front() == '[') {
        // An IPv6 literal: [hex:hex...], then an optional :port.
        const auto close = rest.find(']');
        if (close == std::string_view::npos || close < 3) return false;
        host = rest.substr(1, close - 1);
        for (char c : host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        if (!after.empty()) port = after.substr(1);
        if (!after.empty() && port.empty()) return false;
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = rest.substr(colon + 1);
            if (port.empty()) return false;
        }
        // A name's labels or an IPv4 address: letters, digits, '-' inside, dots between.
        if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' ||
            host.front() == '-' || host.find("..") != std::string_view::npos)
            return false;
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    }
    if (!port.empty()) {
        int number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535) {
            why = "takes a port from 1 to 65535";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ValidServerAddress(const std::string& s, std::string& why) {
    // A good address leaves `why` as it was: callers take a reason as a warning to give.
    std::string reason;
    if (CheckServerAddress(s, reason)) return true;
    why = reason;
    return false;
}

LeaderboardClient* Client(platform::World& world) {
    // A client switched off in SETTINGS stays a system (a world keeps its systems) with no
    // address: the game is then the offline game.
    auto* client = world.GetSystem<LeaderboardClient>();
    return client && !client->server().empty() ? client : nullptr;
}

bool SwitchServer(platform::World& world, const std::string& server) {
    auto* setup = world.GetSystem<OnlineSetup>();
    if (!setup || !setup->makeTransport) return false;
    if (!setup->commandLineServer.empty()) return true;
    auto* client = world.GetSystem<LeaderboardClient>();
    std::string why;
    if (!server.empty() && !ValidServerAddress(server, why)) return false;
    if (client) {
        if (client->server() != server || server.empty())
            client->SwitchTo(server, server.empty() ? nullptr : setup->makeTransport(server));
    } else if (!server.empty()) {
        world.AddSystem(std::make_unique<LeaderboardClient>(server, setup->makeTransport(server)));
    }
    return true;
}

void LeaderboardClient::SwitchTo(std::string server, std::unique_ptr<HttpTransport> t) {
    // The old transport goes first: its answers belong to the old server.
    transport.reset();
    address = std::move(server);
    while (!address.empty() && address.back() == '/') address.pop_back();
    transport = t ? std::move(t) : std::make_unique<NoTransport>();
    queueBusy = boardInFlight = false;
    lastBoard.reset();
    boardError.clear();
    ++boardCount;
    // A ticket is the old server's: the run in play cannot rank on the new one.
    rankedTicket.clear();
    ticketLoad = 0;
    awaiting = {};
    lastPump = 0;
}

std::int64_t LeaderboardClient::Now() const {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void LeaderboardClient::Say(std::string text) {
    if (text == currentLine) return;
    currentLine = std::move(text);
    ++serial;
}

std::string LeaderboardClient::playerId(platform::World& world) const {
    return world.store ? world.store->GetString(keys::kPlayerId) : std::string();
}

std::vector<QueuedRun> LeaderboardClient::Queue(platform::World& world) const {
    return world.store ? LoadQueue(*world.store, world.log) : std::vector<QueuedRun>{};
}

bool LeaderboardClient::Enqueue(platform::World& world, std::int64_t run, const std::string& date,
                                std::string ticket) {
    if (!world.store || run <= 0) return false;
    auto queue = Queue(world);
    for (auto& q : queue)
        if (q.run == run) {
            // Queued once, under one id; asked for again, it is tried at once.
            q.attempts = 0;
            q.nextTry = 0;
            SaveQueue(*world.store, world.log, queue);
            lastPump = 0;
            return true;
        }
    QueuedRun q;
    q.run = run;
    q.id = NewSubmissionId();
    q.date = date;
    q.ticket = PlainId(ticket) && ticket.size() <= 64 ? std::move(ticket) : std::string();
    queue.push_back(q);
    SaveQueue(*world.store, world.log, queue);
    // Looked at on the next frame, not a second later.
    lastPump = 0;
    return true;
}

void LeaderboardClient::Update(platform::World& world, const QueuedRun& run) {
    auto queue = Queue(world);
    for (auto& q : queue)
        if (q.id == run.id) q = run;
    SaveQueue(*world.store, world.log, queue);
}

void LeaderboardClient::Drop(platform::World& world, const std::string& id) {
    auto queue = Queue(world);
    std::erase_if(queue, [&](const QueuedRun& q) { return q.id == id; });
    SaveQueue(*world.store, world.log, queue);
}

void LeaderboardClient::Failed(platform::World& world, QueuedRun run, const HttpResponse& response) {
    ++run.attempts;
    run.nextTry = Now() + Backoff(run.attempts, response.retryAfter);
    Update(world, run);
    if (run.attempts == 1)
        Say(response.status == 0 ? Tr("Ranked run kept: the server cannot be reached, it is sent later")
                                 : Tr("Ranked run kept: the server is busy, it is sent later"));
}

bool LeaderboardClient::Idle(platform::World& world) const {
    if (queueBusy || boardInFlight || transport->pending() > 0) return false;
    const std::int64_t now = Now();
    for (const auto& q : Queue(world))
        if (q.nextTry <= now) return false;
    return true;
}

void LeaderboardClient::OnSceneLoaded(platform::World& world) {
    auto* log = world.GetSystem<history::RunLog>();
    if (!log || address.empty() || world.scenes.activeSceneIndex() != kGameScene || !log->ranked()) {
        rankedLoad = 0;
        ticketLoad = 0;
        return;
    }
    // A ticket when the ranked run starts: the server bounds the run's game time by the real
    // time from it to the submission, so it must be asked for now, not when the run is sent.
    // Play does not wait for it; a run that ends without one cannot rank.
    rankedLoad = static_cast<std::uint64_t>(world.scenes.loadCount());
    rankedDate = log->daily();
    rankedTicket.clear();
    ticketLoad = rankedLoad;
    AskTicket(world, rankedDate, rankedLoad, 0);
}

void LeaderboardClient::WillNotRank(const HttpResponse& response) {
    Say(response.status == 0 || response.status >= 500
            ? Tr("Offline: this run will not rank")
            : Tr("No ticket from the server: this run will not rank"));
}

void LeaderboardClient::TicketAnswered(platform::World& world, std::uint64_t load, const std::string& ticket,
                                       const HttpResponse& response) {
    if (load == rankedLoad && rankedLoad != 0) rankedTicket = ticket;
    if (load == ticketLoad) ticketLoad = 0;
    if (awaiting.run == 0 || awaiting.load != load) return;
    const AwaitingTicket run = std::exchange(awaiting, {});
    if (ticket.empty()) {
        WillNotRank(response);
        return;
    }
    Enqueue(world, run.run, run.date, ticket);
}

void LeaderboardClient::AskTicket(platform::World& world, const std::string& date, std::uint64_t forLoad,
                                  std::int64_t forRun) {
    const std::string token = world.store->GetString(keys::kPlayerToken);
    if (token.empty()) {
        // The player is made first; its answer asks for the ticket of the run in play.
        CreatePlayer(world);
        return;
    }
    HttpRequest request{"POST", "/v1/tickets", json{{"date", date}}.dump(), token};
    if (forRun > 0) queueBusy = true;
    transport->Send(std::move(request), [this, &world, forLoad, forRun](const HttpResponse& r) {
        std::string ticket;
        if (r.status == 201 || r.status == 200)
            if (auto j = JsonObject(r.body)) ticket = StringField(*j, "ticket");
        if (!PlainId(ticket) || ticket.size() > 64) ticket.clear();
        if (forRun == 0) {
            if (r.status == 401) {
                // The server knows this player no more: a new one, and the ticket asked again.
                world.store->DeleteKey(keys::kPlayerToken);
                world.store->DeleteKey(keys::kPlayerId);
                if (forLoad == ticketLoad && !queueBusy) {
                    CreatePlayer(world);
                    return;
                }
            }
            TicketAnswered(world, forLoad, ticket, r);
            return;
        }
        queueBusy = false;
        for (auto q : Queue(world)) {
            if (q.run != forRun) continue;
            if (ticket.empty()) {
                Failed(world, q, r);
            } else {
                q.ticket = ticket;
                Update(world, q);
            }
        }
    });
}

void LeaderboardClient::CreatePlayer(platform::World& world) {
    if (queueBusy) return;
    queueBusy = true;
    json body = json::object();
    if (const std::string name = world.store->GetString(keys::kPlayerName); !name.empty())
        body["name"] = name;
    transport->Send({"POST", "/v1/players", body.dump(), {}}, [this, &world](const HttpResponse& r) {
        queueBusy = false;
        if (r.status == 201 || r.status == 200)
            if (auto j = JsonObject(r.body)) {
                const std::string id = StringField(*j, "player"), token = StringField(*j, "token");
                if (PlainId(id) && PlainToken(token)) {
                    world.store->SetString(keys::kPlayerId, id);
                    world.store->SetString(keys::kPlayerToken, token);
                    if (const std::string name = StringField(*j, "name"); !name.empty() && name.size() <= 64)
                        world.store->SetString(keys::kPlayerName, name);
                    // A run that ended before the player was made never had its ticket asked for.
                    if (awaiting.run != 0 && awaiting.load != ticketLoad)
                        TicketAnswered(world, awaiting.load, {}, r);
                    // The ranked run in play still wants its ticket.
                    if (ticketLoad != 0) AskTicket(world, rankedDate, ticketLoad, 0);
                    return;
                }
            }
        // No player, so no ticket for the ranked run in play (nor for one that just ended).
        if (ticketLoad != 0) TicketAnswered(world, ticketLoad, {}, r);
        if (awaiting.run != 0) TicketAnswered(world, awaiting.load, {}, r);
        // Everything waiting waits longer: nothing can be sent without a player.
        for (auto q : Queue(world)) Failed(world, q, r);
        if (Queue(world).empty()) Say(Tr("The leaderboard server cannot be reached"));
    });
}

void LeaderboardClient::Submit(platform::World& world, QueuedRun run) {
    platform::ProfileTables* tables = world.store->Tables();
    const auto row = tables ? history::RunHistory(*tables).ById(run.run, true) : std::nullopt;
    if (!row || row->replay.empty()) {
        Drop(world, run.id);
        Say(Tr("A ranked run waiting to be sent is no longer in the history"));
        return;
    }
    json summary = {
        {"distance", row->distance}, {"coins", row->coins},           {"sapphires", row->sapphires},
        {"boosts", row->boosts},     {"cones", row->cones},           {"helicopter", row->helicopter},
        {"endedBy", row->endedBy},   {"experience", row->experience}, {"seconds", row->seconds}};
    json body = {
        {"id", run.id},
        {"ticket", run.ticket},
        {"date", run.date},
        {"replay", platform::Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(row->replay.data()),
                                                    row->replay.size()))},
        {"summary", summary}};
    queueBusy = true;
    const std::string token = world.store->GetString(keys::kPlayerToken);
    transport->Send({"POST", "/v1/submissions", body.dump(), token},
                    [this, &world, run](const HttpResponse& r) {
                        queueBusy = false;
                        if (r.status == 200 || r.status == 202) {
                            QueuedRun sent = run;
                            sent.state = QueuedRun::State::Sent;
                            sent.attempts = 0;
                            sent.nextTry = Now() + kVerdictPoll;
                            Update(world, sent);
                            Say(Tr("Ranked run sent: the server is checking it"));
                            return;
                        }
                        if (r.status == 401) {
                            // The server knows this player no more: a new one is made, and the run sent
                            // again.
                            world.store->DeleteKey(keys::kPlayerToken);
                            world.store->DeleteKey(keys::kPlayerId);
                            Failed(world, run, r);
                            return;
                        }
                        if (Transient(r)) {
                            Failed(world, run, r);
                            return;
                        }
                        Drop(world, run.id);
                        // TRANSLATORS: {0} why the server refused the run, one of the "its replay..." texts.
                        Say(TrF("Ranked run not sent: {0}", ReasonText(ErrorCode(r))));
                    });
}

void LeaderboardClient::AskVerdict(platform::World& world, QueuedRun run) {
    queueBusy = true;
    const std::string token = world.store->GetString(keys::kPlayerToken);
    transport->Send(
        {"GET", "/v1/submissions/" + run.id, {}, token}, [this, &world, run](const HttpResponse& r) {
            queueBusy = false;
            const auto j = r.status == 200 ? JsonObject(r.body) : std::nullopt;
            if (j) {
                const std::string status = StringField(*j, "status");
                if (status == "accepted") {
                    Drop(world, run.id);
                    const auto rank = j->find("rank");
                    Say(rank != j->end() && rank->is_number_integer()
                            // TRANSLATORS: {0} the run's place on today's board.
                            ? TrF("Ranked run on the board: #{0}", rank->get<long long>())
                            : std::string(Tr("Ranked run on the board")));
                    return;
                }
                if (status == "rejected") {
                    Drop(world, run.id);
                    // TRANSLATORS: {0} why the server did not count the run.
                    Say(TrF("Ranked run not counted: {0}", ReasonText(StringField(*j, "reason"))));
                    return;
                }
                QueuedRun waiting = run;
                waiting.nextTry = Now() + kVerdictPoll;
                Update(world, waiting);
                return;
            }
            if (r.status == 404) {
                // The server lost it (or never kept it): sent again, under the same id.
                QueuedRun again = run;
                again.state = QueuedRun::State::Send;
                Update(world, again);
                return;
            }
            Failed(world, run, r);
        });
}

void LeaderboardClient::Pump(platform::World& world) {
    if (queueBusy) return;
    const std::int64_t now = Now();
    for (const auto& q : Queue(world)) {
        if (q.nextTry > now) continue;
        if (world.store->GetString(keys::kPlayerToken).empty()) {
            CreatePlayer(world);
            return;
        }
        if (q.state == QueuedRun::State::Sent) {
            AskVerdict(world, q);
        } else if (q.ticket.empty()) {
            // Queued without a ticket (the run began offline): one now; the server judges whether
            // the run could have been driven since.
            AskTicket(world, q.date, 0, q.run);
        } else {
            Submit(world, q);
        }
        return;
    }
}

void LeaderboardClient::OnAnimate(platform::World& world) {
    auto* runLog = world.GetSystem<history::RunLog>();
    // A client that comes in the middle of a session (a server set in SETTINGS) owes nothing
    // to the runs before it, and one switched off owes nothing to the runs it did not see.
    if (!home || address.empty()) seenRow = runLog ? runLog->lastRowId : 0;
    home = &world;
    if (!world.store || address.empty()) return;
    transport->Poll();
    if (auto* log = world.GetSystem<history::RunLog>(); log && log->lastRowId != seenRow) {
        seenRow = log->lastRowId;
        // A ranked run played below full game speed stays in the history, and off the board.
        if (seenRow > 0 && log->ranked() && log->lastRun && !log->lastRun->daily.empty() &&
            history::RunCountsForRanking(*log->lastRun)) {
            if (!rankedTicket.empty()) {
                Enqueue(world, seenRow, log->lastRun->daily, rankedTicket);
            } else if (ticketLoad != 0 && ticketLoad == rankedLoad) {
                awaiting = {seenRow, rankedLoad, log->lastRun->daily};
            } else {
                // Begun offline: the server could not tell it from a slowed-down run. It stays in
                // the history as a daily run, off the board and out of the queue.
                WillNotRank({});
            }
        }
    }
    // The queue is looked at once a second, not every frame: it lives in the profile.
    const std::int64_t now = Now();
    if (now != lastPump) {
        lastPump = now;
        Pump(world);
    }
}

void LeaderboardClient::FetchBest() {
    auto* log = home ? home->GetSystem<history::RunLog>() : nullptr;
    if (!log || !lastBoard || lastBoard->top.empty() || !PlainId(lastBoard->top[0].replay)) return;
    const BoardEntry leader = lastBoard->top[0];
    const std::string date = lastBoard->date;
    if (log->boardBest.date == date && log->boardBest.distance == leader.distance &&
        !log->boardBest.replay.empty())
        return;
    transport->Send(
        {"GET", "/v1/replays/" + leader.replay, {}, {}}, [this, leader, date](const HttpResponse& r) {
            auto* runLog = home ? home->GetSystem<history::RunLog>() : nullptr;
            // Only what reads as a replay is kept; RACE THE BEST checks it again before it plays.
            if (!runLog || r.status != 200 ||
                !platform::Replay::HeaderProblem(r.body.substr(0, platform::Replay::kHeaderSize)).empty())
                return;
            runLog->boardBest = {date, leader.name, leader.distance, r.body};
        });
}

void LeaderboardClient::RequestBoard(const std::string& date, const std::string& player) {
    if (boardInFlight) return;
    boardInFlight = true;
    const bool around = PlainId(player);
    transport->Send({"GET", "/v1/boards/" + date + (around ? "?around=" + player : std::string()), {}, {}},
                    [this](const HttpResponse& r) {
                        boardInFlight = false;
                        ++boardCount;
                        if (r.status != 200) {
                            boardError = r.status == 0 ? Tr("The board cannot be reached now")
                                                       : Tr("The board is not available now");
                            return;
                        }
                        std::string error;
                        auto b = ParseBoard(r.body, error);
                        if (!b) {
                            boardError = Tr("The board is not available now");
                            return;
                        }
                        boardError.clear();
                        lastBoard = std::move(b);
                        FetchBest();
                    });
}

}  // namespace lr::online
