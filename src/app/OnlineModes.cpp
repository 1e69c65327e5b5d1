/*
 * Connects the program to the leaderboard server, both for the game and for the two command-line
 * modes that talk to it and exit. ServerOf picks the address from the options or the profile, and
 * the game's setup and the modes both go through it. The game gets a client as a system of its
 * world, while RunOnlineMode builds a bare world with the profile and steps the client by hand
 * through Drive until an answer comes or time runs out. The build decides the transport: fetch in
 * the browser, a worker thread on the desktop, none in the headless program.
 */
#include "app/OnlineModes.h"

#include <chrono>
#include <cstdio>
#include <thread>

#ifndef LR_HEADLESS_PROGRAM
#include "app/HttpWorker.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/web/FetchTransport.h"
#endif
#include "app/StartUp.h"
#include "audio/ProfileKeys.h"
#include "history/DailyRoad.h"
#include "history/RankedRun.h"
#include "history/RunHistory.h"
#include "online/LeaderboardClient.h"
#include "platform/core/World.h"
#include "platform/replay/Replay.h"
#include "platform/store/ProfileFile.h"

namespace lr::app {

#ifdef LR_HEADLESS_PROGRAM
namespace {
constexpr const char* kNoNetwork = "lanerush-headless has no network (only lanerush links cpp-httplib)";
}
#endif

// The command line wins over the profile. An empty result with an empty why means no server is
// set; an empty result with a why means one is set but can't be used. The callers tell these
// apart, so why must come in empty.
std::string ServerOf(const Options& options, platform::World& world, std::string& why) {
    const std::string server =
        !options.server.empty() ? options.server : (world.store ? world.store->GetString(keys::kServer) : "");
    if (server.empty() || online::ValidServerAddress(server, why)) return server;
    // Blames the profile because ParseOptions has already refused a bad --server.
    why = "the profile's server \"" + platform::Printable(server) + "\" " + why;
    return {};
}

void InstallLeaderboardClient(platform::World& world, const Options& options) {
    // Every world of the game may go online later, from SETTINGS: it keeps how.
    auto& setup = world.GetOrAddSystem<online::OnlineSetup>();
    // Stored before the build-specific part, so it is kept even when no client is added below.
    setup.commandLineServer = options.server;
#ifdef LR_HEADLESS_PROGRAM
    // The simulator links no network: a server it is given is said out loud, not silently
    // dropped, and no way to one is left for SETTINGS to find.
    std::string problem;
    // Either a usable address or a refused one means that a server was asked for. With neither,
    // nothing is logged.
    if (!ServerOf(options, world, problem).empty() || !problem.empty())
        world.log.Warning("Leaderboard: " + std::string(kNoNetwork) + "; the game plays offline");
    return;
#else
    // Captures nothing, so the stored function stays valid after this call returns and can build a
    // transport for a different server later.
    setup.makeTransport = [](const std::string& server) -> std::unique_ptr<online::HttpTransport> {
#ifdef __EMSCRIPTEN__
        return std::make_unique<FetchTransport>(server);
#else
        return std::make_unique<HttpWorker>(server);
#endif
    };
    std::string why;
    const std::string server = ServerOf(options, world, why);
    if (!why.empty()) world.log.Warning("Leaderboard: " + why + "; the game plays offline");
    if (server.empty()) return;
    world.AddSystem(std::make_unique<online::LeaderboardClient>(server, setup.makeTransport(server)));
#endif
}

bool IsOnlineMode(const Options& o) {
    // The board's date may be empty, which stands for today, so the test is whether it was given
    // and not whether it has text.
    return !o.submit.empty() || o.leaderboard.has_value();
}

#ifdef __EMSCRIPTEN__
int RunOnlineMode(const Options&) {
    return 2;
}
#elif defined(LR_HEADLESS_PROGRAM)
int RunOnlineMode(const Options&) {
    std::fprintf(stderr, "lanerush: --submit and --leaderboard talk to the server, but %s; use lanerush\n",
                 kNoNetwork);
    return 2;
}
#else

namespace {

// Steps the client on a world of its own (the profile, no scene) until `done` says so or the
// time is up, printing each line it has for the player.
template <class Done>
bool Drive(platform::World& world, online::LeaderboardClient& client, Done done, double seconds) {
    using Clock = std::chrono::steady_clock;
    // A steady clock, so a change of the system time can't stretch or cut the wait.
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    // Lines from before this call are not printed. If one step sets several lines, only the last
    // is seen.
    unsigned said = client.lineSerial();
    while (Clock::now() < until) {
        client.OnAnimate(world);
        if (client.lineSerial() != said) {
            said = client.lineSerial();
            if (!client.line().empty()) std::printf("  %s\n", client.line().c_str());
        }
        // Tested after the step and its printing, so the line that came with the final answer is
        // shown before returning.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

// Exits with 0 on success, 1 when the request or the run fails and 2 when there is no usable
// server. When both options are given, the board is printed and nothing is submitted.
int RunOnlineMode(const Options& options) {
    platform::World world(1);
    world.log.echoInfo = false;
    // Opened before ServerOf, which may need the address from the profile.
    world.store =
        platform::OpenProfileStore(ProfilePathOf(options), world.log, &history::RunHistory::Schema());
    std::string why;
    const std::string server = ServerOf(options, world, why);
    if (server.empty()) {
        std::fprintf(stderr, "lanerush: %s\n",
                     why.empty() ? "no leaderboard server: give one with --server URL" : why.c_str());
        return 2;
    }
    // The world owns the client; this pointer only borrows it and is valid as long as the world
    // is.
    auto* client = static_cast<online::LeaderboardClient*>(&world.AddSystem(
        std::make_unique<online::LeaderboardClient>(server, std::make_unique<HttpWorker>(server))));

    if (options.leaderboard) {
        const std::string date = options.leaderboard->empty() ? history::TodayUtc() : *options.leaderboard;
        const std::string you = client->playerId(world);
        client->RequestBoard(date, you);
        // Waits for the first answer of either kind. An answer can also be a failure, which leaves
        // no board, so the board is tested separately from the timeout.
        if (!Drive(
                world, *client, [&] { return client->boardSerial() > 0; }, 30) ||
            !client->board()) {
            std::fprintf(stderr, "lanerush: %s: %s\n", server.c_str(),
                         client->boardProblem().empty() ? "no answer" : client->boardProblem().c_str());
            return 1;
        }
        std::printf("Board of %s at %s\n", date.c_str(), server.c_str());
        for (const auto& line : online::BoardLines(*client->board(), you, 100)) {
            // The screen's colour marks are for the screen.
            std::string plain;
            // Drops whole colour tags and keeps every other '<': "<color=red>Ann</color>" prints
            // as "Ann", while "a<b" stays as it is.
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '<') {
                    const auto close = line.find('>', i);
                    if (close != std::string::npos &&
                        (line.compare(i, 7, "<color=") == 0 || line.compare(i, 8, "</color>") == 0)) {
                        i = close;
                        continue;
                    }
                }
                plain += line[i];
            }
            std::printf("  %s\n", plain.c_str());
        }
        return 0;
    }

    // --submit: a ranked run of the history, queued (or found in the queue, under its id) and
    // sent now; the verdict is waited for.
    platform::ProfileTables* tables = world.store ? world.store->Tables() : nullptr;
    // Can't throw for parsed options: --submit accepts only a decimal whole number from 1 up to
    // the largest long long.
    const std::int64_t id = std::stoll(options.submit);
    const auto row = tables ? history::RunHistory(*tables).ById(id, true) : std::nullopt;
    if (!row || row->replay.empty()) {
        std::fprintf(stderr, "lanerush: the history has no replay of run %s (see --history)\n",
                     options.submit.c_str());
        return 1;
    }
    std::string error;
    const auto replay = platform::Replay::Decode(row->replay, error);
    if (!replay || !history::IsRankedReplay(*replay)) {
        std::fprintf(stderr,
                     "lanerush: run %s is not a ranked run (--ranked, or RANKED in the menu): the board "
                     "takes only those\n",
                     options.submit.c_str());
        return 1;
    }
    client->Enqueue(world, id, row->daily);
    std::printf("Sending run %s (%s m, daily road of %s) to %s\n", options.submit.c_str(),
                std::to_string(row->distance).c_str(), row->daily.c_str(), server.c_str());
    // Reads the queue anew at each call and copies the entry out. Nothing returned means that the
    // run has left the queue, which is how a verdict shows.
    const auto queued = [&] {
        for (const auto& q : client->Queue(world))
            if (q.run == id) return std::optional(q);
        return std::optional<online::QueuedRun>();
    };
    // Ends at a verdict or after a counted attempt that left the run queued, so a failing server
    // isn't retried for the full two minutes.
    const bool settled = Drive(
        world, *client,
        [&] {
            const auto q = queued();
            return !q || q->attempts > 0;
        },
        120);
    const auto left = queued();
    // Leaving the queue can mean accepted or refused, and only the start of the client's last line
    // tells which. The exit code therefore depends on that wording: change it in the client and
    // here together.
    if (!left) return client->line().rfind("Ranked run on the board", 0) == 0 ? 0 : 1;
    std::fprintf(stderr, "lanerush: run %s %s; it stays queued and is sent again later\n",
                 options.submit.c_str(), settled ? "was not sent" : "has no verdict yet");
    return 1;
}

#endif

}  // namespace lr::app
