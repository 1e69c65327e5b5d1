/*
 * Covers how the three active missions are drawn, stored as comma-separated text, restored and
 * cloned. Most tests prepare the store or the template pool first and then call Boot, which
 * restores valid entries, draws what is lacking and saves the result. Drawn missions take one of
 * the template's difficulty steps according to the player's level. The steps are shared with the
 * template while the selected one is a copy, and several tests guard that difference. The
 * remaining tests check the rarity and level tables and the text of an entry directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "missions/MissionUI.h"
#include "profile/GlobalController.h"
#include "support/ProfileFixture.h"

namespace lr::missions {
namespace {

using platform::LogLevel;
using profile::DifficultyIndex;
using profile::RarityForDraw;

constexpr const char* kResetMessage = "An error ocurred initializing missions. Missions will be resetted.";

TEST(MissionPool, FirstLaunchDrawsThreeDistinctMissionsAndSavesThem) {
    // The draw is random, so distinct ids are checked over twenty seeds. A repeated id would leave
    // the set with fewer than three members.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        test::GlobalFixture f(seed);
        auto& g = f.Boot();
        ASSERT_EQ(g.activeMissions.size(), 3u);
        std::set<int> ids;
        for (const auto& m : g.activeMissions) {
            ids.insert(m.id);
            EXPECT_GE(static_cast<int>(m.rarity), 1);
            EXPECT_LE(static_cast<int>(m.rarity), 5);
            EXPECT_FALSE(m.completed);
            EXPECT_EQ(m.selectedDifficultyGoals.goal, 100) << "level 1 takes the first step";
            EXPECT_EQ(m.selectedDifficultyGoals.missionPointsReward, 1);
        }
        EXPECT_EQ(ids.size(), 3u) << seed;
        const auto stored = f.StoredMissions();
        ASSERT_EQ(stored.size(), 3u);
        // Six fields, because a new mission has no progress and the seventh is written only when
        // there is some.
        for (const auto& entry : stored) EXPECT_EQ(test::SplitFields(entry).size(), 6u) << entry;
        EXPECT_EQ(f.w->log.Count(LogLevel::Error), 0);
    }
}

TEST(MissionPool, StoredEntriesRestoreTheirFields) {
    test::GlobalFixture f;
    // The fields are id, goal, two rewards, rarity and completed flag, with an optional seventh
    // for progress. The first entry is therefore mission 3 with goal 10, rewards of 5 and 5,
    // rarity 2 (Uncommon), not completed.
    f.StoreStrings("missions", {"3,10,5,5,2,0", "8,500,20,40,1,0,120", "5,1,50,50,4,1"});
    auto& g = f.Boot();
    ASSERT_EQ(g.activeMissions.size(), 3u);
    const auto& a = g.activeMissions[0];
    const auto& b = g.activeMissions[1];
    const auto& c = g.activeMissions[2];
    EXPECT_EQ(a.id, 3);
    // Ids in the fixture's pool start at 1, so the template of mission 3 is at index 2.
    EXPECT_EQ(a.type, f.pool[2].type);
    EXPECT_EQ(a.description, f.pool[2].description);
    EXPECT_EQ(a.selectedDifficultyGoals.goal, 10);
    EXPECT_EQ(a.selectedDifficultyGoals.coinsReward, 5);
    EXPECT_EQ(a.selectedDifficultyGoals.expReward, 5);
    EXPECT_EQ(a.rarity, Rarity::Uncommon);
    EXPECT_FALSE(a.completed);
    EXPECT_EQ(a.selectedDifficultyGoals.missionPointsReward, 0) << "the template's own (empty) selection";
    EXPECT_EQ(a.difficultyGoals, f.pool[2].difficultyGoals) << "the steps are shared with the template";

    EXPECT_EQ(b.id, 8);
    EXPECT_TRUE(b.isAccumulative);
    EXPECT_EQ(b.selectedDifficultyGoals.goal, 500);
    // Stored progress comes back as old progress and the new part starts at 0. An entry saves the
    // sum of the two, so 120 is written back as 120 below.
    EXPECT_EQ(b.selectedDifficultyGoals.oldProgress, 120);
    EXPECT_EQ(b.selectedDifficultyGoals.newProgress, 0);
    EXPECT_EQ(b.rarity, Rarity::Common);

    EXPECT_EQ(c.id, 5);
    EXPECT_TRUE(c.completed);
    EXPECT_EQ(c.rarity, Rarity::Epic);

    // Booting with three valid entries must leave the stored text exactly as it was.
    EXPECT_EQ(f.StoredMissions(),
              (std::vector<std::string>{"3,10,5,5,2,0", "8,500,20,40,1,0,120", "5,1,50,50,4,1"}));
}

// A single unusable entry discards the whole list, including the valid one before it, and three
// new missions are drawn and saved in its place.
TEST(MissionPool, OneBadEntryResetsEveryMission) {
    const std::vector<std::vector<std::string>> lists = {
        {"3,10,5,5,2,0", "77,10,5,5,2,0", "5,1,50,50,4,1"},  // no template with id 77
        {"3,10,5,5,2,0", "4,10,5,5,2"},                      // five fields
        {"3,10,5,5,2,0", "4,10,five,5,2,0"},                 // not a number
        {"3,10,5,5,2,0", "4,10,5,5,2,0,1x"},                 // a bad progress field
    };
    for (const auto& list : lists) {
        test::GlobalFixture f;
        f.prefs().SetStringArray("missions", list);
        auto& g = f.Boot();
        // The faulty entry is at index 1 in each list, so it serves as the label for a failure.
        // Together the two counts show that the reset message is logged once and that no other
        // error goes with it.
        EXPECT_EQ(f.w->log.Count(LogLevel::Error, kResetMessage), 1) << list[1];
        EXPECT_EQ(f.w->log.Count(LogLevel::Error), 1) << list[1];
        ASSERT_EQ(g.activeMissions.size(), 3u);
        const auto stored = f.StoredMissions();
        ASSERT_EQ(stored.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(stored[i], profile::MissionEntry(g.activeMissions[i]));
        // Freshly drawn at level 1: the first step's goal, not the restored "10".
        for (const auto& m : g.activeMissions) EXPECT_EQ(m.selectedDifficultyGoals.goal, 100) << list[1];
    }
}

TEST(MissionPool, MissingMissionsAreDrawnAndAppended) {
    test::GlobalFixture f;
    f.StoreStrings("missions", {"3,10,5,5,2,0", "8,500,20,40,1,0,120"});
    auto& g = f.Boot();
    ASSERT_EQ(g.activeMissions.size(), 3u);
    EXPECT_EQ(g.activeMissions[0].id, 3);
    EXPECT_EQ(g.activeMissions[1].id, 8);
    // The drawn mission must not repeat one that was restored, so both ids are ruled out.
    EXPECT_NE(g.activeMissions[2].id, 3);
    EXPECT_NE(g.activeMissions[2].id, 8);
    EXPECT_EQ(f.StoredMissions().size(), 3u);
}

TEST(MissionPool, MoreThanThreeEntriesKeepTheFirstThree) {
    test::GlobalFixture f;
    // The last entry could not be parsed and would cause a reset if it were read. Saving then
    // drops both the fourth and the fifth.
    f.StoreStrings("missions", {"1,10,1,1,1,0", "2,10,1,1,1,0", "3,10,1,1,1,0", "4,10,1,1,1,0", "junk"});
    auto& g = f.Boot();
    ASSERT_EQ(g.activeMissions.size(), 3u);
    EXPECT_EQ(f.w->log.Count(LogLevel::Error), 0) << "entries past the third are never read";
    EXPECT_EQ(f.StoredMissions(), (std::vector<std::string>{"1,10,1,1,1,0", "2,10,1,1,1,0", "3,10,1,1,1,0"}));
}

// Checks the draws on both sides of each limit: 0 to 1 is Legendary, 2 to 5 Epic, 6 to 15 Rare, 16
// to 45 Uncommon and 46 to 99 Common. Lower draws are rarer, so 5 is still Epic and 6 is already
// Rare.
TEST(MissionPool, RarityThresholds) {
    const struct {
        int r;
        Rarity rarity;
    } cases[] = {{0, Rarity::Legendary}, {1, Rarity::Legendary}, {2, Rarity::Epic},
                 {5, Rarity::Epic},      {6, Rarity::Rare},      {15, Rarity::Rare},
                 {16, Rarity::Uncommon}, {45, Rarity::Uncommon}, {46, Rarity::Common},
                 {99, Rarity::Common}};
    for (const auto& c : cases) EXPECT_EQ(RarityForDraw(c.r), c.rarity) << c.r;
}

// The levels are split evenly among the steps, and the upper edge belongs to the lower bracket.
// With three steps, levels 1 to 33 give index 0, 34 to 66 give 1, and 67 to 99 give 2. Level 99
// must stay on the last step, as the index is used to pick from the list.
TEST(MissionPool, DifficultyFollowsTheLevelInBrackets) {
    const struct {
        int steps, level, index;
    } cases[] = {
        {2, 1, 0},  {2, 50, 0}, {2, 51, 1}, {2, 99, 1},                          //
        {3, 1, 0},  {3, 33, 0}, {3, 34, 1}, {3, 66, 1}, {3, 67, 2}, {3, 99, 2},  //
        {4, 1, 0},  {4, 25, 0}, {4, 26, 1}, {4, 50, 1}, {4, 51, 2}, {4, 75, 2},
        {4, 76, 3}, {4, 99, 3}, {1, 99, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DifficultyIndex(c.level, c.steps), c.index) << c.steps << " " << c.level;
}

TEST(MissionPool, ADrawnMissionOwnsItsCopyOfTheStep) {
    test::GlobalFixture f;
    // The lowest level that gives index 1 with three steps. It is stored before Boot because the
    // missions are drawn there.
    f.w->store->SetInt("level", 34);
    auto& g = f.Boot();
    for (const auto& m : g.activeMissions)
        EXPECT_EQ(m.selectedDifficultyGoals.goal, 200) << "step 1 of three";
    auto& first = g.activeMissions[0];
    // Written to the mission's selected step only. The template's steps are reached through a
    // shared pointer, so a selection that referred to them would show 55 there too.
    first.selectedDifficultyGoals.newProgress = 55;
    EXPECT_EQ((*first.difficultyGoals)[1].newProgress, 0) << "progress never leaks into the template";
}

TEST(MissionPool, ACompletedAccumulativeMissionDrawnAgainStartsAtZero) {
    test::GlobalFixture f;
    // Exactly as many templates as active missions, so each one is drawn and mission 1 is certain
    // to be active whatever the seed.
    f.pool = {test::MissionTemplate(1, MissionType::TravelDistanceAccumulative),
              test::MissionTemplate(2, MissionType::CollectCoins),
              test::MissionTemplate(3, MissionType::ConeHit)};
    f.w->store->SetInt("tutorial", 1);
    auto& g = f.Boot();
    auto it = std::find_if(g.activeMissions.begin(), g.activeMissions.end(),
                           [](const Mission& m) { return m.id == 1; });
    ASSERT_NE(it, g.activeMissions.end());
    // 150 is past the first step's goal of 100, so the mission completes with progress left on it
    // that must not return with the next draw.
    g.MissionCheck(MissionType::TravelDistanceAccumulative, 150);
    ASSERT_TRUE(it->completed);
    // The end-of-run save: the completed one goes and a new one is drawn (only id 1 is free).
    g.activeMissions.erase(it);
    g.AddNewMission();
    ASSERT_EQ(g.activeMissions.back().id, 1);
    EXPECT_EQ(g.activeMissions.back().selectedDifficultyGoals.oldProgress, 0);
    EXPECT_EQ(g.activeMissions.back().selectedDifficultyGoals.newProgress, 0);
    EXPECT_FALSE(g.activeMissions.back().completed);
}

TEST(MissionPool, CloneCopiesTheRecordButNotItsStateOnScreen) {
    Mission m = test::MissionTemplate(4, MissionType::ConeAvoid);
    m.rarity = Rarity::Rare;
    m.completed = true;
    // The values are goal, two rewards, mission points, old progress and new progress. They are
    // all different, so a swapped field would be noticed.
    m.selectedDifficultyGoals = {300, 20, 40, 2, 7, 9};
    MissionUI row;
    m.missionUI = &row;
    const Mission c = m.Clone();
    EXPECT_EQ(c.id, 4);
    EXPECT_EQ(c.type, MissionType::ConeAvoid);
    EXPECT_EQ(c.description, m.description);
    EXPECT_EQ(c.rarity, Rarity::Rare);
    EXPECT_EQ(c.icon, m.icon);
    EXPECT_EQ(c.difficultyGoals, m.difficultyGoals);
    EXPECT_EQ(c.selectedDifficultyGoals.goal, 300);
    EXPECT_EQ(c.selectedDifficultyGoals.missionPointsReward, 2);
    EXPECT_EQ(c.selectedDifficultyGoals.oldProgress, 7);
    EXPECT_EQ(c.selectedDifficultyGoals.newProgress, 9);
    // Only the completed flag and the row pointer are reset. Progress is copied, so a clone of a
    // mission already under way keeps its 7 and 9.
    EXPECT_FALSE(c.completed);
    EXPECT_EQ(c.missionUI, nullptr);
}

TEST(MissionPool, EntriesCarryProgressOnlyAboveZero) {
    Mission m = test::MissionTemplate(7, MissionType::CollectCoinsAccumulative);
    m.rarity = Rarity::Legendary;
    m.selectedDifficultyGoals = {5000, 100, 200, 0, 0, 0};
    EXPECT_EQ(profile::MissionEntry(m), "7,5000,100,200,5,0");
    m.selectedDifficultyGoals.oldProgress = 1000;
    m.selectedDifficultyGoals.newProgress = 250;
    m.completed = true;
    // The seventh field is old plus new progress, 1000 + 250 = 1250. With both at 0, as above, it
    // is left out and the entry ends at the completed flag.
    EXPECT_EQ(profile::MissionEntry(m), "7,5000,100,200,5,1,1250");
}

}  // namespace
}  // namespace lr::missions
