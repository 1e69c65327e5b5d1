// A ranked run: the daily road in the stock car with no upgrades, whatever the player owns,
// recorded so that it plays back the same anywhere, and the player's own car and upgrades
// untouched by it.
#include <gtest/gtest.h>

#include <string>

#include "app/ReplayWorld.h"
#include "history/RankedRun.h"
#include "history/RunLog.h"
#include "platform/replay/Replay.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "run/GameManager.h"
#include "support/HistoryFixture.h"

using namespace lr;

namespace {

// Plays ranked and ordinary daily runs from a profile whose chosen car and upgrades are far from
// stock, and checks what reaches the run row, the replay and the profile on disk. The
// parameterised test writes a profile, plays one run, then replays the recorded bytes alone and
// compares the two rows. The restart test takes a live world through scene loads instead, and the
// last test edits a replay's tags and profile by hand. The profile is read once before the run and
// once after it, so it has to be written first.
constexpr const char* kDay = "2026-06-10";

bool PastDistance(platform::World& world, int metres) {
    const auto* m = world.FindObjectOfType<run::GameManager>();
    return m && m->distanceTraveled >= metres;
}

struct Stored {
    int car = -1;
    std::vector<std::string> upgrades;
};

// A store that does not open is reported by the EXPECT and gives the defaults, car -1 and no
// upgrades. ASSERT cannot be used here because the function returns a value.
Stored ReadProfile(const std::string& path) {
    platform::Log log;
    log.echo = false;
    std::string whyNot;
    auto store = platform::SqliteStore::Open(path, log, whyNot, &history::RunHistory::Schema());
    EXPECT_TRUE(store) << whyNot;
    if (!store) return {};
    return {store->GetInt("Selected Car"), platform::ArrayPrefs(*store, log).GetStringArray("upgrades")};
}

// Decodes the bytes, builds a replay world from them and runs it to its end. Each step that fails
// is reported and gives an empty row, so nothing below it touches a missing replay or world.
history::RunRow Replayed(const std::string& bytes) {
    std::string error;
    auto replay = platform::Replay::Decode(bytes, error);
    EXPECT_TRUE(replay) << error;
    if (!replay) return {};
    auto world = app::ReplayWorld::Create(std::move(*replay), error);
    EXPECT_TRUE(world) << error;
    if (!world) return {};
    world->RunToEnd();
    EXPECT_TRUE(world->result());
    return world->result() ? *world->result() : history::RunRow{};
}

struct Case {
    const char* name;
    bool ranked;
    int expectedCar;
    // Pairs of id and level in the order the run row holds them: 1, 2, 4, 3. The profile's {6, 5,
    // 4, 7} therefore reads 1:6,2:5,4:7,3:4, with id 4 at 7 and id 3 at 4.
    const char* expectedUpgrades;
};

class RankedRun : public testing::TestWithParam<Case> {};

TEST_P(RankedRun, DrivesTheCarItShouldAndLeavesThePlayersOwnAlone) {
    const Case c = GetParam();
    app::Options options;
    // The case's name is part of the file name, so the two cases do not share a profile.
    options.profilePath = test::HistoryScratch(std::string(c.name) + ".sqlite3");
    // A player a long way in: the sports car and every upgrade well up.
    test::WriteProfile(options.profilePath, {2, {6, 5, 4, 7}, 30, true});
    const Stored before = ReadProfile(options.profilePath);
    options.seed = 17;
    options.daily = kDay;
    options.ranked = c.ranked;
    options.adsMode = "off";
    const auto rows = test::PlayRuns(options, 1, {}, [](platform::World& w) { return PastDistance(w, 250); });
    // With no rows the loop below would run zero times and the test would pass without checking a
    // replay.
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.daily, kDay);
        EXPECT_EQ(row.car, c.expectedCar);
        EXPECT_EQ(row.upgrades, c.expectedUpgrades);
        std::string error;
        const auto replay = platform::Replay::Decode(row.replay, error);
        ASSERT_TRUE(replay) << error;
        EXPECT_EQ(history::IsRankedReplay(*replay), c.ranked);
        // On any machine, from the replay alone, the run it was.
        const history::RunRow replayed = Replayed(row.replay);
        EXPECT_TRUE(app::SameRun(row, replayed))
            << "recorded " << app::RunSummaryLine(row) << "\nreplayed " << app::RunSummaryLine(replayed);
        EXPECT_EQ(replayed.car, c.expectedCar);
        EXPECT_EQ(replayed.upgrades, c.expectedUpgrades);
    }
    // The player's own car and upgrades, in the file, are what they were.
    const Stored after = ReadProfile(options.profilePath);
    EXPECT_EQ(after.car, before.car);
    EXPECT_EQ(after.upgrades, before.upgrades);
}

INSTANTIATE_TEST_SUITE_P(Runs, RankedRun,
                         testing::Values(Case{"ranked", true, 0, "1:0,2:0,4:0,3:0"},
                                         Case{"daily", false, 2, "1:6,2:5,4:7,3:4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RankedRun, ARestartIsRankedTooAndTheMenuBringsThePlayersOwnCarBack) {
    app::Options options;
    options.profilePath = test::HistoryScratch("back.sqlite3");
    test::WriteProfile(options.profilePath, {2, {6, 5, 4, 7}, 30, true});
    options.seed = 5;
    options.daily = kDay;
    options.ranked = true;
    options.headless = true;
    app::GameWorld game = app::BuildGameWorld(options);
    platform::World& world = *game.world;
    world.log.echo = false;
    world.log.echoInfo = false;
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
    auto* global = profile::GlobalController::instance;
    ASSERT_TRUE(global);
    ASSERT_TRUE(world.GetSystem<history::RunLog>()->ranked());
    EXPECT_EQ(global->SelectedCar()->id, 0);
    EXPECT_EQ(global->GetUpgradeValue(2), 1.0f) << "no upgrade in a ranked run";
    // The dead screen's restart reloads the game scene: the same road, ranked again.
    world.scenes.LoadScene(1);
    world.FlushSceneLoad();
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(world.GetSystem<history::RunLog>()->ranked());
    EXPECT_EQ(world.GetSystem<history::RunLog>()->daily(), kDay);
    EXPECT_EQ(global->SelectedCar()->id, 0);
    world.scenes.LoadScene(0);
    world.FlushSceneLoad();
    // Checked without a tick in between: loading the menu must by itself end the ranked state and
    // bring back car 2.
    EXPECT_FALSE(world.GetSystem<history::RunLog>()->ranked());
    EXPECT_EQ(global->SelectedCar()->id, 2);
    // Stays -1 if no upgrade has id 2, which fails the check below. The 5 expected there is the
    // second of the levels written to the profile.
    int accel = -1;
    for (const auto& u : global->upgrades)
        if (u.id == 2) accel = u.level;
    EXPECT_EQ(accel, 5);
}

// What the board trusts of a replay: a ranked tag without the stock profile is no ranked run.
TEST(RankedRun, AReplayIsRankedOnlyWithTheStockCarAndNoUpgrades) {
    // The replay that counts as ranked, with both tags, car 0 and no upgrades entry at all. Each
    // edit below is applied to a fresh copy and spoils one condition, so a failure names the
    // condition that was not looked at.
    platform::Replay replay;
    replay.SetTag("daily", kDay);
    replay.SetTag(history::kRankedTag, "yes");
    replay.profile = {{"Selected Car", 0}};
    EXPECT_TRUE(history::IsRankedReplay(replay));
    struct Edit {
        const char* what;
        void (*apply)(platform::Replay&);
    };
    const Edit edits[] = {
        {"another car",
         [](platform::Replay& r) {
             r.profile = {{"Selected Car", 3}};
         }},
        {"not tagged", [](platform::Replay& r) { r.SetTag(history::kRankedTag, ""); }},
        {"no daily road", [](platform::Replay& r) { r.SetTag("daily", ""); }},
        {"an upgrade",
         [](platform::Replay& r) {
             // A throwaway store turns the list into the single string that ArrayPrefs keeps under
             // the key, so the edited profile holds upgrades in their stored form. Only the second
             // entry is above zero.
             platform::MemoryStore store;
             platform::Log log;
             platform::ArrayPrefs(store, log)
                 .SetStringArray("upgrades", std::vector<std::string>{"1,0", "2,3"});
             r.profile.emplace_back("upgrades", store.GetString("upgrades"));
         }},
    };
    for (const auto& edit : edits) {
        platform::Replay edited = replay;
        edit.apply(edited);
        EXPECT_FALSE(history::IsRankedReplay(edited)) << edit.what;
    }
}

}  // namespace
