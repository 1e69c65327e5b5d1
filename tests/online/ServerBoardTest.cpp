// Against the real lanerush-server on loopback (started and stopped here, its own SQLite file):
// a ranked run played headless by the autopilot at a player's pace, sent by the game's own
// client, checked by the server, and found on the day's board; sent again, it counts once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "history/DailyRoad.h"
#include "history/RunLog.h"
#include "online/LeaderboardClient.h"
#include "online/RankedQueue.h"
#include "run/GameManager.h"
#include "support/HistoryFixture.h"
#include "support/TempDir.h"

using namespace lr;

namespace {

// The server's program: the one this build made, else the one LR_SERVER_BIN names.
std::string ServerProgram() {
    if (const char* env = std::getenv("LR_SERVER_BIN"); env && *env) return env;
#ifdef LR_LANERUSH_SERVER
    return LR_LANERUSH_SERVER;
#else
    return {};
#endif
}

// lanerush-server on loopback for the life of the object, its board in `folder`: on a free
// port, or on the one given (the same server back after it was stopped).
class Server {
public:
    Server(const std::string& program, const test::TempDir& folder, int port = 0) {
        // Its output goes to a file: a pipe nobody reads would stop (or kill) its logging.
        const std::string out = folder.File("server-" + std::to_string(port) + ".log");
        std::remove(out.c_str());
        pid = ::fork();
        if (pid == 0) {
            std::FILE* log = std::fopen(out.c_str(), "w");
            if (log) ::dup2(::fileno(log), 1);
            const std::string db = "sqlite:" + folder.File("board.db"), portText = std::to_string(port);
            ::execl(program.c_str(), program.c_str(), "--db", db.c_str(), "--port", portText.c_str(),
                    "--workers", "1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Its first line names the port it took: "listening on 127.0.0.1:PORT".
        for (int i = 0; i < 500 && address.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::FILE* in = std::fopen(out.c_str(), "r");
            char line[256] = {};
            if (in && std::fgets(line, sizeof line, in)) {
                const std::string text = line;
                const auto colon = text.rfind(':');
                if (text.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos &&
                    text.back() == '\n') {
                    this->port = std::atoi(text.c_str() + colon + 1);
                    address = "http://127.0.0.1:" + std::to_string(this->port);
                }
            }
            if (in) std::fclose(in);
        }
    }
    ~Server() { Stop(); }
    void Stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    std::string address;
    int port = 0;

private:
    pid_t pid = -1;
};

TEST(ServerBoard, ARankedRunSentByTheGameIsOnTheDaysBoardOnce) {
    const std::string program = ServerProgram();
    if (program.empty()) GTEST_SKIP() << "this build has no lanerush-server (set LR_SERVER_BIN to one)";
    test::TempDir folder;
    Server server(program, folder);
    ASSERT_FALSE(server.address.empty()) << program << " did not start";

    app::Options options;
    options.profilePath = test::HistoryScratch("board.sqlite3");
    test::WriteProfile(options.profilePath, {3, {5, 5, 5, 5}, 20, true});
    options.seed = 8;
    options.ranked = true;
    options.daily = "";
    options.headless = true;
    options.adsMode = "off";
    options.server = server.address;
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = world.log.echoInfo = false;
    auto* client = online::Client(world);
    ASSERT_TRUE(client);
    app::Autopilot bot(world, game.seed);
    bot.Attach();
    auto* log = world.GetSystem<history::RunLog>();

    // At a player's pace: the server takes a run only if it could have been driven in the time
    // since its ticket. The bot lets go early, so the run is a few seconds long.
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::seconds(90);
    auto next = Clock::now();
    bool onBoard = false;
    std::optional<online::QueuedRun> sent;
    while (Clock::now() < until) {
        world.Tick(1.0f / 60.0f);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        if (const auto* m = world.FindObjectOfType<run::GameManager>(); m && m->distanceTraveled > 120)
            world.input.feeders.clear();
        if (const auto queue = client->Queue(world); !queue.empty() && !sent) sent = queue[0];
        if (log->lastRun && sent && client->Queue(world).empty() && client->Idle(world)) {
            onBoard = client->line().rfind("Ranked run on the board: #1", 0) == 0;
            break;
        }
    }
    ASSERT_TRUE(log->lastRun) << "the run was never saved";
    ASSERT_TRUE(onBoard) << "the client's last word: " << client->line();
    const history::RunRow run = *log->lastRun;

    const auto board = [&] {
        client->RequestBoard(history::TodayUtc(), client->playerId(world));
        const unsigned before = client->boardSerial();
        for (int i = 0; i < 1000 && client->boardSerial() == before; ++i) {
            world.Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return client->board();
    };
    auto seen = board();
    ASSERT_TRUE(seen) << client->boardProblem();
    EXPECT_EQ(seen->players, 1);
    ASSERT_EQ(seen->top.size(), 1u);
    EXPECT_EQ(seen->top[0].distance, run.distance);
    EXPECT_EQ(seen->top[0].player, client->playerId(world));
    ASSERT_TRUE(seen->rank);
    EXPECT_EQ(*seen->rank, 1);
    const auto lines = online::BoardLines(*seen, client->playerId(world), 10);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "You: #1 of 1 (top 100 %)");

    // The leader's replay comes down with the board, for RACE THE BEST: the very run sent.
    for (int i = 0; i < 1000 && log->boardBest.replay.empty(); ++i) {
        world.Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(log->boardBest.date, history::TodayUtc());
    EXPECT_EQ(log->boardBest.distance, run.distance);
    EXPECT_TRUE(log->boardBest.replay == run.replay) << "the downloaded replay differs from the one sent";

    // The same submission again, as after an answer that never came: the server keeps one.
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->ticket.empty()) << "the ticket is asked for when the ranked run starts";
    online::QueuedRun again = *sent;
    again.state = online::QueuedRun::State::Send;
    again.attempts = 0;
    again.nextTry = 0;
    online::SaveQueue(*world.store, world.log, {again});
    for (int i = 0; i < 2000 && !(client->Queue(world).empty() && client->Idle(world)); ++i) {
        world.Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    seen = board();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->players, 1);
    EXPECT_EQ(seen->top.size(), 1u);
    EXPECT_EQ(client->line().rfind("Ranked run on the board: #1", 0), 0u) << client->line();
}

}  // namespace

namespace {

// A ranked run whose ticket came at its start, whose server went away before the run ended:
// it waits in the queue through the failures, goes when the server is back, and ranks (the
// time from its ticket only grew, so it still fits the run's game time).
TEST(ServerBoard, ARankedRunWithItsTicketIsSentWhenTheServerIsBackAndRanks) {
    const std::string program = ServerProgram();
    if (program.empty()) GTEST_SKIP() << "this build has no lanerush-server (set LR_SERVER_BIN to one)";
    test::TempDir folder;
    auto server = std::make_unique<Server>(program, folder);
    ASSERT_FALSE(server->address.empty()) << program << " did not start";
    const int port = server->port;

    app::Options options;
    options.profilePath = test::HistoryScratch("later.sqlite3");
    test::WriteProfile(options.profilePath, {});
    options.seed = 5;
    options.ranked = true;
    options.daily = "";
    options.headless = true;
    options.adsMode = "off";
    options.server = server->address;
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = world.log.echoInfo = false;
    auto* client = online::Client(world);
    ASSERT_TRUE(client);
    // The client's own clock runs ahead when the test wants the next try now.
    std::int64_t ahead = 0;
    client->clock = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               ahead;
    };
    app::Autopilot bot(world, game.seed);
    bot.Attach();
    auto* log = world.GetSystem<history::RunLog>();

    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    const auto frame = [&] {
        world.Tick(1.0f / 60.0f);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    };
    // Played at a player's pace; the server goes once the ticket is in.
    for (int i = 0; i < 60 * 90 && !log->lastRun; ++i) {
        frame();
        if (server && client->hasTicket()) server.reset();
        if (const auto* m = world.FindObjectOfType<run::GameManager>(); m && m->distanceTraveled > 20)
            world.input.feeders.clear();
    }
    ASSERT_FALSE(server) << "no ticket came while the server was up";
    ASSERT_TRUE(log->lastRun) << "the run was never saved";

    for (int i = 0; i < 600 && (client->Queue(world).empty() || client->Queue(world)[0].attempts == 0); ++i)
        frame();
    auto queue = client->Queue(world);
    ASSERT_EQ(queue.size(), 1u) << client->line();
    EXPECT_EQ(queue[0].run, log->lastRowId);
    EXPECT_FALSE(queue[0].ticket.empty());
    EXPECT_GE(queue[0].attempts, 1) << "its send failed";
    EXPECT_EQ(client->line(), "Ranked run kept: the server cannot be reached, it is sent later");

    // Back on its address, with its board; the client's next try comes (sooner, by its clock).
    server = std::make_unique<Server>(program, folder, port);
    ASSERT_EQ(server->port, port) << "the server could not have its port back";
    ahead = 4000;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until && !(client->Queue(world).empty() && client->Idle(world))) frame();
    EXPECT_TRUE(client->Queue(world).empty());
    EXPECT_EQ(client->line().rfind("Ranked run on the board: #1", 0), 0u) << client->line();
}

}  // namespace
