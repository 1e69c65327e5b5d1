#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/Board.h"
#include "online/HttpTransport.h"
#include "online/RankedQueue.h"
#include "platform/core/WorldSystem.h"

namespace lr::online {

// The game's side of the leaderboard: it asks for a ticket when a ranked run starts, queues
// every ranked run that is saved (in the profile, with its submission id), sends the queue when
// the server can be reached (one request at a time, failures retried later with backoff), asks
// for each run's verdict, and fetches the day's board for RECORDS. Nothing of it waits: every
// answer arrives frames later through the transport, and what the player must know is one
// short line (`line`), never an alert. Without a server address the world has no client at all
// and the game is exactly the offline game.
class LeaderboardClient : public platform::WorldSystem {
public:
    LeaderboardClient(std::string server, std::unique_ptr<HttpTransport> transport);

    const std::string& server() const { return address; }
    // Unix seconds now (UTC); tests set their own clock.
    std::function<std::int64_t()> clock;

    // The one short line for the player ("Ranked run sent", a failure), with a serial that
    // grows whenever it changes; empty: nothing to say.
    const std::string& line() const { return currentLine; }
    unsigned lineSerial() const { return serial; }

    // The day's board: asked for by RECORDS when it opens; `board` holds the last one that came.
    void RequestBoard(const std::string& date, const std::string& player);
    const std::optional<Board>& board() const { return lastBoard; }
    const std::string& boardProblem() const { return boardError; }
    unsigned boardSerial() const { return boardCount; }
    bool boardLoading() const { return boardInFlight; }
    // The player's anonymous id on the server (empty until the first ranked run made one).
    std::string playerId(platform::World& world) const;

    // The queue as stored in the world's profile.
    std::vector<QueuedRun> Queue(platform::World& world) const;
    // Queues a recorded run of the history (--submit), with a ticket when it has one.
    bool Enqueue(platform::World& world, std::int64_t run, const std::string& date, std::string ticket = {});
    // The ranked run in play has its ticket (it can rank once it is sent).
    bool hasTicket() const { return !rankedTicket.empty(); }
    // True while nothing is in flight and nothing in the queue is due now.
    bool Idle(platform::World& world) const;

    void OnSceneLoaded(platform::World& world) override;
    void OnAnimate(platform::World& world) override;

    // Another server from now on (empty: offline). What was on its way to the old one is let
    // go; the queue stays and goes to the new one.
    void SwitchTo(std::string server, std::unique_ptr<HttpTransport> transport);

private:
    std::int64_t Now() const;
    void Say(std::string text);
    void Pump(platform::World& world);
    void CreatePlayer(platform::World& world);
    void AskTicket(platform::World& world, const std::string& date, std::uint64_t forLoad,
                   std::int64_t forRun);
    void Submit(platform::World& world, QueuedRun run);
    void AskVerdict(platform::World& world, QueuedRun run);
    void Update(platform::World& world, const QueuedRun& run);
    void Drop(platform::World& world, const std::string& id);
    void Failed(platform::World& world, QueuedRun run, const HttpResponse& response);

    // The day's leader's replay, for RACE THE BEST (kept on the run log).
    void FetchBest();

    std::string address;
    std::unique_ptr<HttpTransport> transport;
    platform::World* home = nullptr;  // the world this client is a system of
    bool queueBusy = false;
    bool boardInFlight = false;
    std::optional<Board> lastBoard;
    std::string boardError;
    unsigned boardCount = 0;
    std::string currentLine;
    unsigned serial = 0;
    // What a ticket's answer (or the lack of one) means for the runs waiting on it.
    void TicketAnswered(platform::World& world, std::uint64_t load, const std::string& ticket,
                        const HttpResponse& response);
    void WillNotRank(const HttpResponse& response);

    // The ranked run in play: its scene load, and the ticket the server gave it.
    std::uint64_t rankedLoad = 0;
    std::string rankedDate, rankedTicket;
    // The scene load whose ticket is still on its way (0: none is).
    std::uint64_t ticketLoad = 0;
    // A ranked run that ended while its ticket was still on its way: queued when the ticket
    // comes, told it will not rank when none does.
    struct AwaitingTicket {
        std::int64_t run = 0;
        std::uint64_t load = 0;
        std::string date;
    } awaiting;
    std::int64_t seenRow = 0;
    std::int64_t lastPump = 0;
};

// "http://host[:port]" or "https://host[:port]", nothing after (a closing "/" aside): else
// false and why, worded to follow the option's name.
bool ValidServerAddress(const std::string& server, std::string& why);

// The world's client, or nullptr when the game plays offline (no server set).
LeaderboardClient* Client(platform::World& world);

// How this program reaches a server (the transport is the program's: a worker thread on the
// desktop, fetch in a browser), and the address it was started with on its command line,
// which the SETTINGS entry does not override for the session.
class OnlineSetup : public platform::WorldSystem {
public:
    std::function<std::unique_ptr<HttpTransport>(const std::string& server)> makeTransport;
    std::string commandLineServer;
};

// The world plays on `server` from now on (empty: offline), unless the command line named
// one; false when this world cannot go online at all.
bool SwitchServer(platform::World& world, const std::string& server);

}  // namespace lr::online
