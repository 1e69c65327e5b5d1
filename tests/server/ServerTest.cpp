// The leaderboard server as a player's game meets it: a real lanerush-server on a loopback port,
// on SQLite and on a PostgreSQL cluster the test starts, fed ranked daily runs that the autopilot
// drove in the real game.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>

#include "Harness.h"
#include "platform/replay/Replay.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/MemoryStore.h"
#include "server/Requests.h"

namespace lr::servertest {
namespace {

using nlohmann::json;

// The runs every test here submits, played once for the whole program.
struct Runs {
    std::string today;
    std::vector<PlayedRun> ranked;  // distinct distances
    PlayedRun otherDay;
};

const Runs& TheRuns() {
    static const Runs runs = [] {
        Runs r;
        TempDir dir;
        r.today = TodayUtc();
        std::vector<int> distances;
        // Short runs (a weak autopilot), so that playing them again is quick; the road changes
        // every day, so the seeds are only candidates until four distances differ.
        for (int seed = 1; seed <= 12 && r.ranked.size() < 4; ++seed) {
            const std::string folder = dir.path() + "/" + std::to_string(seed);
            std::filesystem::create_directory(folder);
            PlayedRun run = PlayDailyRun(r.today, 0.1, seed, folder);
            if (std::find(distances.begin(), distances.end(), run.summary.distance) != distances.end())
                continue;
            distances.push_back(run.summary.distance);
            r.ranked.push_back(std::move(run));
        }
        std::filesystem::create_directory(dir.path() + "/other");
        r.otherDay = PlayDailyRun("2026-06-01", 0.1, 3, dir.path() + "/other");
        return r;
    }();
    return runs;
}

std::string Bearer(const Player& p) {
    return "Bearer " + p.token;
}

// --- the boards, on both databases ---------------------------------------------------------

class Boards : public ::testing::TestWithParam<std::string> {
protected:
    std::string Database() {
        if (GetParam() == "sqlite") return "sqlite:" + dir.path() + "/board.db";
        Postgres* pg = SharedPostgres();
        if (!pg) return {};
        return pg->NewDatabase();
    }
    TempDir dir;
};

TEST_P(Boards, RankedRunsAreVerifiedAndRankedByDistance) {
    const Runs& runs = TheRuns();
    ASSERT_GE(runs.ranked.size(), 4u) << "the autopilot drove fewer distinct runs than the test needs";
    const std::string db = Database();
    if (db.empty()) GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/setup installs it)";
    // The ticket rule has its own test below; here runs may arrive at once.
    Server server(db, {"--clock-slack", "3600", "--workers", "2"}, dir.path() + "/server.log");
    auto c = server.Client();

    // Three players, the first of them twice: the best run of the day counts.
    std::vector<Player> players = {NewPlayer(c, "Ann"), NewPlayer(c, "Bob"), NewPlayer(c, "Cyd")};
    struct Sent {
        std::size_t player, run;
        std::string id;
    };
    std::vector<Sent> sent = {
        {0, 0, "run-ann-1"}, {1, 1, "run-bo-1"}, {2, 2, "run-cy-1"}, {0, 3, "run-ann-2"}};
    for (const Sent& s : sent) {
        const PlayedRun& run = runs.ranked[s.run];
        const auto [status, body] =
            Submit(c, players[s.player], s.id, Ticket(c, players[s.player], runs.today), runs.today,
                   run.replay, SummaryOf(run.summary));
        ASSERT_EQ(status, 202) << body.dump();
        EXPECT_EQ(body.at("status"), "pending");
    }
    // A retry after a lost answer (the same id, even with a fresh ticket) never counts twice.
    const auto [again, againBody] =
        Submit(c, players[1], "run-bo-1", Ticket(c, players[1], runs.today), runs.today,
               runs.ranked[1].replay, SummaryOf(runs.ranked[1].summary));
    EXPECT_EQ(again, 200);
    EXPECT_EQ(againBody.at("id"), "run-bo-1");
    // Someone else's id is not theirs to take.
    EXPECT_EQ(Submit(c, players[2], "run-bo-1", Ticket(c, players[2], runs.today), runs.today,
                     runs.ranked[1].replay, SummaryOf(runs.ranked[1].summary))
                  .first,
              409);

    std::map<std::string, json> decided;
    for (const Sent& s : sent) {
        decided[s.id] = Decided(c, players[s.player], s.id);
        EXPECT_EQ(decided[s.id].at("status"), "accepted") << s.id << ": " << decided[s.id].dump();
    }

    // The expected board: each player's best distance, longest first.
    std::map<std::size_t, int> best;
    std::map<std::size_t, std::string> bestId;
    for (const Sent& s : sent) {
        const int d = runs.ranked[s.run].summary.distance;
        if (!best.count(s.player) || d > best[s.player]) best[s.player] = d, bestId[s.player] = s.id;
    }
    std::vector<std::size_t> order = {0, 1, 2};
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return best[a] > best[b]; });

    const auto r = c.Get(("/v1/boards/" + runs.today + "?around=" + players[order[2]].id).c_str());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const json board = json::parse(r->body);
    EXPECT_EQ(board.at("players"), 3);
    ASSERT_EQ(board.at("top").size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const json& e = board["top"][i];
        EXPECT_EQ(e.at("rank"), i + 1);
        EXPECT_EQ(e.at("player"), players[order[i]].id);
        EXPECT_EQ(e.at("distance"), best[order[i]]);
        EXPECT_EQ(e.at("replay"), bestId[order[i]]);
        // The rank the submission reports is the board's.
        EXPECT_EQ(decided[bestId[order[i]]].at("rank"), i + 1);
    }
    EXPECT_EQ(board["top"][0].at("name"), std::vector<std::string>({"Ann", "Bob", "Cyd"})[order[0]]);
    EXPECT_EQ(board.at("you").at("rank"), 3);
    EXPECT_NEAR(board.at("you").at("percentile").get<double>(), 100.0 / 3, 1e-6);
    EXPECT_EQ(board.at("around").size(), 3u);

    // Each entry links to the very replay that was sent.
    const auto replay = c.Get(("/v1/replays/" + bestId[order[0]]).c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    const std::size_t bestRun =
        std::find_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.id == bestId[order[0]]; })->run;
    EXPECT_EQ(replay->body, runs.ranked[bestRun].replay);

    const auto winners = c.Get("/v1/winners");
    ASSERT_TRUE(winners);
    const json w = json::parse(winners->body);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].at("date"), runs.today);
    EXPECT_EQ(w[0].at("distance"), best[order[0]]);
}

INSTANTIATE_TEST_SUITE_P(Server, Boards, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// --- forged submissions ----------------------------------------------------------------------

// A replay with its start profile edited: what a cheat would send.
std::string WithProfile(const std::string& bytes, const std::function<void(platform::MemoryStore&)>& edit) {
    std::string error;
    auto replay = platform::Replay::Decode(bytes, error);
    EXPECT_TRUE(replay) << error;
    platform::MemoryStore store;
    for (const auto& [key, value] : replay->profile) {
        if (const int* i = std::get_if<int>(&value))
            store.SetInt(key, *i);
        else
            store.SetString(key, std::get<std::string>(value));
    }
    edit(store);
    replay->profile.clear();
    for (auto& kv : store.AllValues()) replay->profile.push_back(kv);
    return replay->Encode();
}

// A real zlib bomb: a true header and CRC over 64 MiB of zeros, about 64 KB on the wire.
std::string ZlibBomb() {
    const std::string body(64u << 20, '\0');
    uLongf packedSize = compressBound(body.size());
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(body.data()), body.size(), 9);
    packed.resize(packedSize);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    std::string out = "LRRP";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    out.push_back(static_cast<char>(platform::Replay::kFormatVersion & 0xff));
    out.push_back(static_cast<char>(platform::Replay::kFormatVersion >> 8));
    u32(static_cast<std::uint32_t>(body.size()));
    u32(static_cast<std::uint32_t>(crc));
    return out + packed;
}

TEST(Server, ForgedSubmissionsAreRejectedWithTheirReason) {
    const Runs& runs = TheRuns();
    ASSERT_GE(runs.ranked.size(), 1u);
    TempDir dir;
    // Three servers on databases of their own (a worker takes any job of its database, under
    // its own limits): generous with time, tiny in CPU, and strict with time.
    Server lenient("sqlite:" + dir.path() + "/a.db", {"--clock-slack", "3600"}, dir.path() + "/a.log");
    Server tinyCpu("sqlite:" + dir.path() + "/b.db", {"--clock-slack", "3600", "--cpu-seconds", "0.0001"},
                   dir.path() + "/b.log");
    Server strict("sqlite:" + dir.path() + "/c.db", {"--clock-slack", "1"}, dir.path() + "/c.log");

    const PlayedRun& run =
        *std::max_element(runs.ranked.begin(), runs.ranked.end(),
                          [](const PlayedRun& a, const PlayedRun& b) { return a.seconds < b.seconds; });
    ASSERT_GT(run.seconds, 3.0) << "a run too short to be sent too fast";
    const json summary = SummaryOf(run.summary);
    json edited = summary;
    edited["distance"] = run.summary.distance + 100;
    std::string truncated = run.replay.substr(0, run.replay.size() - 9);
    std::string flipped = run.replay;
    flipped[flipped.size() / 2 + 7] ^= 0x10;
    const std::string upgraded = WithProfile(run.replay, [](platform::MemoryStore& s) {
        platform::Log log;
        platform::ArrayPrefs prefs(s, log);
        // "id,level": the first two upgrades bought up a few levels.
        prefs.SetStringArray("upgrades", std::vector<std::string>{"1,3", "2,2"});
    });
    const std::string otherCar =
        WithProfile(run.replay, [](platform::MemoryStore& s) { s.SetInt("Selected Car", 2); });
    const std::string slowed =
        WithProfile(run.replay, [](platform::MemoryStore& s) { s.SetInt("game speed", 70); });
    const std::string assisted =
        WithProfile(run.replay, [](platform::MemoryStore& s) { s.SetInt("assisted steering", 1); });
    const std::string thinner =
        WithProfile(run.replay, [](platform::MemoryStore& s) { s.SetInt("traffic", 50); });

    struct Case {
        const char* name;
        Server* server;
        std::string replay;
        json summary;
        std::string date;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"the run as driven", &lenient, run.replay, summary, runs.today, nullptr},
        {"summary edited after the run", &lenient, run.replay, edited, runs.today, "summary-mismatch"},
        {"another date's road", &lenient, runs.otherDay.replay, SummaryOf(runs.otherDay.summary), runs.today,
         "wrong-date"},
        {"upgrades in a ranked run", &lenient, upgraded, summary, runs.today, "not-stock"},
        {"another car than the stock one", &lenient, otherCar, summary, runs.today, "not-stock"},
        {"game speed below 100 %", &lenient, slowed, summary, runs.today, "not-full-speed"},
        {"assisted steering", &lenient, assisted, summary, runs.today, "assisted-steering"},
        {"less traffic", &lenient, thinner, summary, runs.today, "less-traffic"},
        {"truncated", &lenient, truncated, summary, runs.today, "bad-replay"},
        {"one bit flipped", &lenient, flipped, summary, runs.today, "bad-replay"},
        {"not a replay", &lenient, "hello, server", summary, runs.today, "bad-replay"},
        {"a zlib bomb", &lenient, ZlibBomb(), summary, runs.today, "too-large"},
        {"more CPU than its cap", &tinyCpu, run.replay, summary, runs.today, "too-much-cpu"},
        {"sent faster than its game time", &strict, run.replay, summary, runs.today, "too-fast"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = k.server->Client();
        const Player p = NewPlayer(c, "Cheat" + std::to_string(n));
        const std::string id = "forged-" + std::to_string(++n);
        const auto [status, body] = Submit(c, p, id, Ticket(c, p, runs.today), k.date, k.replay, k.summary);
        ASSERT_EQ(status, 202) << body.dump();
        const json verdict = Decided(c, p, id);
        if (!k.reason) {
            EXPECT_EQ(verdict.at("status"), "accepted") << verdict.dump();
            continue;
        }
        EXPECT_EQ(verdict.at("status"), "rejected");
        EXPECT_EQ(verdict.value("reason", ""), k.reason);
        // Nothing rejected reaches a board or gives out its replay.
        EXPECT_EQ(c.Get(("/v1/replays/" + id).c_str())->status, 404);
        const json board = json::parse(c.Get(("/v1/boards/" + runs.today + "?around=" + p.id).c_str())->body);
        EXPECT_FALSE(board.contains("you"));
    }

    // A ticket is used once: a second submission on it is refused at once.
    auto c = lenient.Client();
    const Player p = NewPlayer(c, "Twice");
    const std::string ticket = Ticket(c, p, runs.today);
    ASSERT_EQ(Submit(c, p, "ticket-first", ticket, runs.today, run.replay, summary).first, 202);
    const auto [status, reused] = Submit(c, p, "ticket-second", ticket, runs.today, run.replay, summary);
    EXPECT_EQ(status, 202);
    EXPECT_EQ(reused.at("status"), "rejected");
    EXPECT_EQ(reused.value("reason", ""), "ticket-used");
    // Another player's ticket is no ticket.
    const Player q = NewPlayer(c, "Other");
    const auto [s2, stolen] =
        Submit(c, q, "ticket-stolen", Ticket(c, p, runs.today), runs.today, run.replay, summary);
    EXPECT_EQ(stolen.value("reason", ""), "unknown-ticket");
    EXPECT_EQ(Decided(c, p, "ticket-first").at("status"), "accepted");

    // A wrong token: the right player id with another secret, a made-up one, none.
    const std::string forged = p.id + "." + std::string(64, 'a');
    for (const std::string& header :
         {"Bearer " + forged, "Bearer " + p.id, std::string("Bearer "), std::string()}) {
        SCOPED_TRACE(header);
        httplib::Headers h;
        if (!header.empty()) h.emplace("Authorization", header);
        const auto r = c.Post("/v1/tickets", h, json{{"date", runs.today}}.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401);
        EXPECT_EQ(json::parse(r->body), json({{"error", "bad-token"}}));
    }
    // Another player's submission is as good as none.
    const auto peek = c.Get("/v1/submissions/ticket-first", {{"Authorization", Bearer(q)}});
    EXPECT_EQ(peek->status, 404);
}

// --- what the API takes ----------------------------------------------------------------------

TEST(Server, RequestsAreParsedStrictlyAndCapped) {
    TempDir dir;
    Server server("sqlite:" + dir.path() + "/r.db",
                  {"--player-rate", "0.2,4", "--cors-origin", "https://game.example"}, dir.path() + "/r.log");
    auto c = server.Client();
    const Player p = NewPlayer(c, "Strict");
    const httplib::Headers auth = {{"Authorization", Bearer(p)}};
    const std::string today = TodayUtc();
    struct Case {
        const char* body;
        int status;
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"({"date": "TODAY"})", 201, nullptr},
        {R"({"date": "TODAY", "date": "TODAY"})", 400, "bad-request"},
        {R"({"date": "TODAY", "extra": 1})", 400, "bad-request"},
        {R"({"date": 20270102})", 400, "bad-request"},
        {R"({"date": "TODAY")", 400, "bad-request"},
        {R"(["TODAY"])", 400, "bad-request"},
        {R"({"date": "2001-01-01"})", 400, "wrong-date"},
        {R"({"date": "2027-02-30"})", 400, "wrong-date"},
    };
    for (const Case& k : cases) {
        std::string body = k.body;
        for (auto at = body.find("TODAY"); at != std::string::npos; at = body.find("TODAY"))
            body.replace(at, 5, today);
        SCOPED_TRACE(body);
        // The per-player limit (a burst of 4) would stop this table: one player a case.
        const Player q = NewPlayer(c, "Case");
        const auto r = c.Post("/v1/tickets", {{"Authorization", Bearer(q)}}, body, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status);
        if (k.error) {
            EXPECT_EQ(json::parse(r->body), json({{"error", k.error}}));
        }
    }

    // Names: checked on creation and on renaming, and only the player renames itself.
    EXPECT_EQ(c.Post("/v1/players", R"({"name": "<script>"})", "application/json")->status, 400);
    const auto rename = c.Put(("/v1/players/" + p.id + "/name").c_str(), auth, R"({"name": "Fast Lane"})",
                              "application/json");
    EXPECT_EQ(rename->status, 200);
    const Player other = NewPlayer(c, "Other");
    EXPECT_EQ(
        c.Put(("/v1/players/" + other.id + "/name").c_str(), auth, R"({"name": "Mine"})", "application/json")
            ->status,
        401);

    // The web build's origin may call the API; no other origin is named.
    const auto preflight = c.Options(
        "/v1/submissions", {{"Origin", "https://game.example"}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://game.example");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
              std::string::npos);
    // A page reads only the headers it is shown: without this one it could not back off.
    const auto allowed = c.Get("/v1/winners", {{"Origin", "https://game.example"}});
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://game.example");
    EXPECT_EQ(allowed->get_header_value("Access-Control-Expose-Headers"), "Retry-After");
    const auto foreign = c.Get("/v1/winners", {{"Origin", "https://other.example"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 200);
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));

    // A body beyond the cap is refused before it is read whole.
    const auto big = c.Post("/v1/submissions", auth, std::string(3u << 20, ' '), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(json::parse(big->body), json({{"error", "too-large"}}));

    // The player's burst is spent: the next request waits.
    int lastStatus = 0;
    std::string lastBody, retryAfter;
    for (int i = 0; i < 6; ++i) {
        const auto r = c.Get("/v1/submissions/none-such-id", auth);
        ASSERT_TRUE(r);
        lastStatus = r->status, lastBody = r->body, retryAfter = r->get_header_value("Retry-After");
    }
    EXPECT_EQ(lastStatus, 429);
    EXPECT_EQ(json::parse(lastBody), json({{"error", "rate-limited"}}));
    EXPECT_FALSE(retryAfter.empty());

    // The log names players and paths, never a token.
    server.process().Signal(SIGTERM);
    server.process().Wait();
    std::ifstream log(dir.path() + "/r.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(p.id), std::string::npos);
    EXPECT_EQ(text.find(p.token.substr(33)), std::string::npos);
}

TEST(Requests, Base64AndNamesTakeOnlyTheirOneForm) {
    struct B64 {
        const char* text;
        std::optional<std::string> bytes;
    };
    const std::vector<B64> b64 = {
        {"", ""},     {"TFI=", "LR"},   {"TFJS", "LRR"}, {"TFJSUA==", "LRRP"}, {"TFI", {}},  {"TF I=", {}},
        {"TFJ=", {}}, {"TF==TFJS", {}}, {"TF-_", {}},    {"TFJSUA=", {}},      {"=TFJ", {}},
    };
    for (const auto& k : b64) {
        EXPECT_EQ(server::DecodeBase64(k.text), k.bytes) << k.text;
        if (k.bytes) {
            EXPECT_EQ(server::EncodeBase64(*k.bytes), k.text);
        }
    }
    for (const char* good : {"Ann", "Fast Lane", "a.b-c_d", "0123456789abcdef"})
        EXPECT_TRUE(server::ValidName(good));
    for (const char* bad : {"", "Al", " Ann", "Ann ", "A  nn", "0123456789abcdefg", "Ann\n", "Ånn", "a;b"})
        EXPECT_FALSE(server::ValidName(bad)) << bad;
}

TEST(Requests, TheClientBehindATrustedProxyIsTheRightmostUntrustedHop) {
    const std::vector<std::string> proxies = {"127.0.0.1", "10.0.0.2", "::1"};
    struct Case {
        const char* peer;
        std::vector<std::string> forwarded;
        const char* client;
    };
    const std::vector<Case> cases = {
        // Not from a proxy of ours: whatever the header says is the sender's own word.
        {"198.51.100.9", {"203.0.113.5"}, "198.51.100.9"},
        // From one: the hop it appended.
        {"127.0.0.1", {"203.0.113.5"}, "203.0.113.5"},
        {"127.0.0.1", {}, "127.0.0.1"},
        // What the client wrote itself stands left of what the proxy saw.
        {"127.0.0.1", {"1.2.3.4, 203.0.113.5"}, "203.0.113.5"},
        // Through two of ours: past both.
        {"127.0.0.1", {"203.0.113.5, 10.0.0.2"}, "203.0.113.5"},
        // The header on two lines reads as one list, in order.
        {"127.0.0.1", {"1.2.3.4", "203.0.113.5 ,10.0.0.2"}, "203.0.113.5"},
        // Addresses in their one form, IPv6 too.
        {"::1", {"2001:DB8:0:0:0:0:0:1"}, "2001:db8::1"},
        {"0:0:0:0:0:0:0:1", {"203.0.113.5"}, "203.0.113.5"},
        // A broken chain counts for nothing past the break: the proxy's own address.
        {"127.0.0.1", {"203.0.113.5, unknown"}, "127.0.0.1"},
        {"127.0.0.1", {"203.0.113.5, "}, "127.0.0.1"},
        {"127.0.0.1", {"203.0.113.5:4711"}, "127.0.0.1"},
        // Only proxies of ours: the farthest.
        {"127.0.0.1", {"10.0.0.2"}, "10.0.0.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(server::ClientAddress(c.peer, c.forwarded, proxies), c.client)
            << c.peer << " / " << (c.forwarded.empty() ? "" : c.forwarded.back());
    EXPECT_EQ(server::ClientAddress("127.0.0.1", {"203.0.113.5"}, {}), "127.0.0.1") << "no proxy trusted";
    for (const char* bad : {"", "localhost", "127.0.0.1/8", "256.1.1.1", "::g"})
        EXPECT_FALSE(server::CanonicalAddress(bad)) << bad;
}

TEST(Server, OnlyATrustedProxyNamesTheClientForTheLimitAndTheLog) {
    TempDir dir;
    const auto health = [](httplib::Client& c, const std::string& forwarded) {
        const auto r = c.Get("/v1/health", {{"X-Forwarded-For", forwarded}});
        return r ? r->status : 0;
    };
    const auto logOf = [&](Server& server, const std::string& file) {
        server.process().Signal(SIGTERM);
        server.process().Wait();
        std::ifstream log(dir.path() + "/" + file);
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    };
    {
        // Behind the proxy (this test): each client has its own bucket of three.
        Server server("sqlite:" + dir.path() + "/p.db",
                      {"--trusted-proxy", "127.0.0.1", "--address-rate", "0.01,3"}, dir.path() + "/p.log");
        auto c = server.Client();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(health(c, "203.0.113.5"), 200) << i;
        EXPECT_EQ(health(c, "203.0.113.5"), 429);
        EXPECT_EQ(health(c, "198.51.100.7"), 200) << "another client is not held back";
        // The held-back client cannot pass for another by writing the header itself.
        EXPECT_EQ(health(c, "198.51.100.7, 203.0.113.5"), 429);
        const std::string log = logOf(server, "p.log");
        EXPECT_NE(log.find(R"("addr":"203.0.113.5")"), std::string::npos);
        EXPECT_NE(log.find(R"("peer":"127.0.0.1")"), std::string::npos);
    }
    {
        // Without it the header is anyone's word: ignored, one bucket for the one peer.
        Server server("sqlite:" + dir.path() + "/q.db", {"--address-rate", "0.01,3"}, dir.path() + "/q.log");
        auto c = server.Client();
        int last = 0;
        for (int i = 0; i < 4; ++i) last = health(c, "203.0.113." + std::to_string(i));
        EXPECT_EQ(last, 429);
        const std::string log = logOf(server, "q.log");
        EXPECT_EQ(log.find("203.0.113."), std::string::npos);
        EXPECT_NE(log.find(R"("addr":"127.0.0.1")"), std::string::npos);
    }
}

}  // namespace
}  // namespace lr::servertest
