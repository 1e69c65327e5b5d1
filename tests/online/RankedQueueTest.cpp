// The ranked runs waiting for the server: kept in the profile in a form that survives a
// restart, sent again after a failure with a growing wait, always under the id they were first
// given; and a game without a server that has none of it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "history/DailyRoad.h"
#include "history/RunLog.h"
#include "online/LeaderboardClient.h"
#include "online/RankedQueue.h"
#include "platform/core/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/TextLabel.h"
#include "run/GameManager.h"
#include "support/HistoryFixture.h"

using namespace lr;

namespace {

TEST(RankedQueue, EntriesReadBackAsWrittenAndDamagedOnesAreRefused) {
    online::QueuedRun r;
    r.run = 42;
    r.id = "137ec362-43f9-4441-9aa8-61962fbf4a2f";
    r.date = "2027-01-02";
    r.ticket = "t-19_ab";
    r.attempts = 3;
    r.nextTry = 1798854273;
    r.state = online::QueuedRun::State::Sent;
    const auto back = online::QueuedRunOf(online::EntryOf(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(online::EntryOf(*back), online::EntryOf(r));
    EXPECT_EQ(back->state, online::QueuedRun::State::Sent);
    r.ticket.clear();  // a run begun offline has none
    EXPECT_TRUE(online::QueuedRunOf(online::EntryOf(r)));

    for (const char* damaged : {
             "",                                          // nothing
             "42,137ec362-43f9,2027-01-02,t,0,0",         // a field short
             "42,137ec362-43f9,2027-01-02,t,0,0,send,x",  // a field too many
             "0,137ec362-43f9,2027-01-02,t,0,0,send",     // no such row
             "x,137ec362-43f9,2027-01-02,t,0,0,send",     // not a number
             "42,short,2027-01-02,t,0,0,send",            // an id too short to be one
             "42,137ec362 43f9,2027-01-02,t,0,0,send",    // a space in the id
             "42,137ec362-43f9,2027-01-02,t:x,0,0,send",  // a ticket the server never gives
             "42,137ec362-43f9,2027-01-02,t,-1,0,send",   // negative attempts
             "42,137ec362-43f9,2027-1-2,t,0,0,send",      // not a date
             "42,137ec362-43f9,2027-01-02,t,0,0,done",    // unknown state
         })
        EXPECT_FALSE(online::QueuedRunOf(damaged)) << damaged;
}

TEST(RankedQueue, WaitsLongerAfterEachFailureUpToAnHour) {
    struct Case {
        int attempts, retryAfter;
        std::int64_t wait;
    };
    for (const Case c : {Case{1, 0, 5}, Case{2, 0, 10}, Case{3, 0, 20}, Case{10, 0, 2560}, Case{11, 0, 3600},
                         Case{1000, 0, 3600}, Case{1, 120, 120}, Case{5, 30, 80}})
        EXPECT_EQ(online::Backoff(c.attempts, c.retryAfter), c.wait)
            << c.attempts << " attempts, " << c.retryAfter;
}

TEST(RankedQueue, SubmissionIdsAreFreshUuids) {
    const std::string a = online::NewSubmissionId(), b = online::NewSubmissionId();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

// A loopback port nobody listens on: what a phone without network meets, refused at once.
std::string ClosedServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

TEST(RankedQueue, ARankedRunBegunOfflineCannotRankAndAQueuedOneIsTriedAgainUnderItsId) {
    app::Options options;
    options.profilePath = test::HistoryScratch("offline.sqlite3");
    test::WriteProfile(options.profilePath, {});
    options.seed = 4;
    options.ranked = true;
    options.daily = "";
    options.headless = true;
    options.adsMode = "off";
    options.server = ClosedServer();
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = world.log.echoInfo = false;
    auto* client = online::Client(world);
    ASSERT_TRUE(client);
    std::int64_t now = 1'800'000'000;
    client->clock = [&] { return now; };
    app::Autopilot bot(world, game.seed);
    bot.Attach();
    auto* log = world.GetSystem<history::RunLog>();
    // The bot lets go early; the frames go on while the client fails in the background.
    while (!log->lastRun && world.time.time < 300) {
        world.Tick(1.0f / 60.0f);
        if (const auto* m = world.FindObjectOfType<run::GameManager>(); m && m->distanceTraveled > 150)
            world.input.feeders.clear();
    }
    ASSERT_TRUE(log->lastRun);
    ASSERT_GT(log->lastRowId, 0);
    EXPECT_FALSE(client->hasTicket());

    // Steps the client until its answers are in (the refusal comes at once on loopback).
    const auto settle = [&] {
        world.Tick(1.0f / 60.0f);
        for (int i = 0; i < 500 && !client->Idle(world); ++i) {
            world.Tick(1.0f / 60.0f);
            ::usleep(2000);
        }
    };
    settle();
    // No ticket came at its start, so the server could not tell it from a slowed-down run: it
    // stays a daily run of the history, is not queued, and the dead screen says so.
    EXPECT_TRUE(client->Queue(world).empty());
    EXPECT_EQ(log->lastRun->daily, history::TodayUtc());
    EXPECT_EQ(client->line(), "Offline: this run will not rank");
    for (int i = 0;
         i < 600 && !(world.Find("Dead Buttons") && world.Find("Dead Buttons")->activeInHierarchy()); ++i)
        world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);  // the notice takes the line the frame after it is said
    const auto* notice = world.Find("Online Notice");
    ASSERT_TRUE(notice && notice->activeInHierarchy()) << "the dead screen has the leaderboard's line";
    ASSERT_TRUE(notice->Get<platform::TextLabel>());
    EXPECT_EQ(notice->Get<platform::TextLabel>()->text(), "Offline: this run will not rank");

    // A run that has its ticket (sent with --submit here) is kept when the server is out of
    // reach, and tried again.
    ASSERT_TRUE(client->Enqueue(world, log->lastRowId, history::TodayUtc(), "t-4"));
    settle();
    auto queue = client->Queue(world);
    ASSERT_EQ(queue.size(), 1u);
    const online::QueuedRun first = queue[0];
    EXPECT_EQ(first.ticket, "t-4");
    EXPECT_EQ(first.run, log->lastRowId);
    EXPECT_EQ(first.date, history::TodayUtc());
    EXPECT_EQ(first.state, online::QueuedRun::State::Send);
    EXPECT_GE(first.attempts, 1);
    EXPECT_EQ(first.nextTry, now + online::Backoff(first.attempts));
    EXPECT_FALSE(client->line().empty()) << "the player is told, in one line";

    // Not before its time: nothing is tried while the wait lasts.
    now = first.nextTry - 1;
    settle();
    EXPECT_EQ(client->Queue(world)[0].attempts, first.attempts);
    // Then once more, under the same id, and a longer wait after it.
    now = first.nextTry;
    settle();
    queue = client->Queue(world);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].id, first.id);
    EXPECT_EQ(queue[0].attempts, first.attempts + 1);
    EXPECT_EQ(queue[0].nextTry, now + online::Backoff(first.attempts + 1));

    // Asked for again (--submit), the run stays one entry with its id, due at once.
    EXPECT_TRUE(client->Enqueue(world, first.run, first.date));
    queue = client->Queue(world);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].id, first.id);
    EXPECT_EQ(queue[0].nextTry, 0);

    // The queue is the profile's: a new session finds it.
    game.world.reset();
    platform::Log quiet;
    quiet.echo = false;
    std::string whyNot;
    auto store =
        platform::SqliteStore::Open(options.profilePath, quiet, whyNot, &history::RunHistory::Schema());
    ASSERT_TRUE(store) << whyNot;
    const auto stored = online::LoadQueue(*store, quiet);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, first.id);
}

// A transport whose answers come when the test gives them: a ticket still on its way when the
// run ends.
class HeldTransport : public online::HttpTransport {
public:
    struct Held {
        online::HttpRequest request;
        Done done;
    };
    std::vector<Held> held;
    void Send(online::HttpRequest request, Done done) override {
        held.push_back({std::move(request), std::move(done)});
    }
    void Poll() override {}
    int pending() const override { return static_cast<int>(held.size()); }
    // Answers the first request to `path`; false when there is none.
    bool Answer(const std::string& path, online::HttpResponse response) {
        for (auto it = held.begin(); it != held.end(); ++it)
            if (it->request.path == path) {
                const Done done = std::move(it->done);
                held.erase(it);
                done(response);
                return true;
            }
        return false;
    }
};

TEST(RankedQueue, ATicketStillOnItsWayWhenTheRunEndsDecidesWhenItComes) {
    struct Case {
        const char* name;
        online::HttpResponse ticket;
        bool queued;
        const char* line;
    };
    const Case cases[] = {
        {"the ticket comes", {201, R"({"ticket": "t-late", "date": "D"})", {}, 0}, true, ""},
        {"no answer", {0, {}, "refused", 0}, false, "Offline: this run will not rank"},
        {"a busy server",
         {429, R"({"error": "rate-limited"})", {}, 5},
         false,
         "No ticket from the server: this run will not rank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::Options options;
        options.profilePath = test::HistoryScratch("held.sqlite3");
        test::WriteProfile(options.profilePath, {});
        options.seed = 4;
        options.ranked = true;
        options.daily = "";
        options.headless = true;
        options.adsMode = "off";
        options.server = ClosedServer();
        app::GameWorld game = app::BuildGameWorld(options);
        platform::World& world = *game.world;
        world.log.echo = world.log.echoInfo = false;
        world.store->SetString("player id", "p1");
        world.store->SetString("player token", "p1.secret");
        auto* client = online::Client(world);
        ASSERT_TRUE(client);
        auto owned = std::make_unique<HeldTransport>();
        HeldTransport* transport = owned.get();
        client->SwitchTo(options.server, std::move(owned));
        // The switch let go of the ticket asked for at the run's start: the restart asks again.
        world.GetSystem<history::RunLog>()->nextDaily = history::TodayUtc();
        world.GetSystem<history::RunLog>()->nextRanked = true;
        world.scenes.LoadScene(1);
        world.FlushSceneLoad();
        app::Autopilot bot(world, game.seed);
        bot.Attach();
        auto* log = world.GetSystem<history::RunLog>();
        while (!log->lastRun && world.time.time < 300) {
            world.Tick(1.0f / 60.0f);
            if (const auto* m = world.FindObjectOfType<run::GameManager>(); m && m->distanceTraveled > 150)
                world.input.feeders.clear();
        }
        ASSERT_TRUE(log->lastRun);
        for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60.0f);
        EXPECT_TRUE(client->Queue(world).empty()) << "nothing is queued while the ticket is on its way";
        ASSERT_TRUE(transport->Answer("/v1/tickets", c.ticket)) << "the ticket was asked for at the start";
        world.Tick(1.0f / 60.0f);
        const auto queue = client->Queue(world);
        ASSERT_EQ(queue.size(), c.queued ? 1u : 0u);
        if (c.queued) {
            EXPECT_EQ(queue[0].run, log->lastRowId);
            EXPECT_EQ(queue[0].ticket, "t-late");
        } else {
            EXPECT_EQ(client->line(), c.line);
        }
    }
}

TEST(RankedQueue, ARankedRunPlayedBelowFullSpeedIsNeverQueued) {
    app::Options options;
    options.profilePath = test::HistoryScratch("slow.sqlite3");
    test::ProfileSetup profile;
    profile.gameSpeed = 70;
    test::WriteProfile(options.profilePath, profile);
    options.seed = 4;
    options.ranked = true;
    options.daily = "";
    options.headless = true;
    options.adsMode = "off";
    options.server = ClosedServer();
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = world.log.echoInfo = false;
    auto* client = online::Client(world);
    ASSERT_TRUE(client);
    app::Autopilot bot(world, game.seed);
    bot.Attach();
    auto* log = world.GetSystem<history::RunLog>();
    while (!log->lastRun && world.time.time < 300) {
        world.Tick(1.0f / 60.0f);
        if (const auto* m = world.FindObjectOfType<run::GameManager>(); m && m->distanceTraveled > 150)
            world.input.feeders.clear();
    }
    ASSERT_TRUE(log->lastRun);
    ASSERT_GT(log->lastRowId, 0) << "the run is in the history";
    EXPECT_EQ(log->lastRun->speed, 70);
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(client->Queue(world).empty()) << "and not on its way to the board";
}

TEST(RankedQueue, WithoutAServerTheGameHasNoOnlinePartAtAll) {
    app::Options options;
    options.profilePath = test::HistoryScratch("noserver.sqlite3");
    test::WriteProfile(options.profilePath, {});
    options.headless = true;
    options.scene = "menu";
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = world.log.echoInfo = false;
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(online::Client(world));
    EXPECT_FALSE(world.Find("Online Notice"));
    EXPECT_FALSE(world.Find("Board Toggle"));
}

}  // namespace
