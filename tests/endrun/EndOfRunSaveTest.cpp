/*
 * Checks the arithmetic and the writes of SaveGame by setting the GameManager's counters directly
 * instead of playing a run. CalculateNewExperience turns distance, coins, boosts and completed
 * missions into experience; SaveGame stores the level that results, pays the mission rewards and
 * refills the mission list, but leaves the live level system to the tally. The last test delivers
 * a video result after the save and compares the profile with that of a run that had the tripled
 * coins from the beginning.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/TextLabel.h"
#include "profile/LevelSystem.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::test::EndRunFixture;

namespace {

struct ExperienceCase {
    const char* name;
    int resets;
    float modifier;
    bool missionCompleted;
    int expected;
};

}  // namespace

// The bonus is the run's experience times rank times modifier, cut to a whole number: 1,150 x 2 x
// 0.1 gives 230, and 1,150 x 1 x 0.333 gives 382.95, stored as 382. The mission's 300 stays
// outside it; counted in, the first bonus would be 290. At rank 0 the product is zero even with a
// modifier of 5.
TEST(EndOfRunSave, ExperienceAddsRunMissionsAndARankBonusOnTheRunAlone) {
    // 1,000 m, 50 coins at 2, 2 boosts at 25: 1,150 from the run.
    const ExperienceCase cases[] = {
        {"rank 2, one mission worth 300", 2, 0.1f, true, 1150 + 300 + 230},
        {"rank 2, no mission", 2, 0.1f, false, 1150 + 230},
        {"rank 0 gets no bonus whatever the modifier", 0, 5.0f, true, 1150 + 300},
        {"the bonus is truncated", 1, 0.333f, false, 1150 + 382},
    };
    for (const ExperienceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EndRunFixture e;
        run::GameManager& game = e.game();
        game.distanceTraveled = 1000;
        game.coinsCollected = 50;
        game.expPerCoins = 2;
        game.boostsCollected = 2;
        game.expPerBoost = 25;
        game.additionalExperience = 0;
        game.rankExpBonusModifier = c.modifier;
        e.global().levelSystem = profile::LevelSystem(10, 0, c.resets);
        for (auto& mission : e.global().activeMissions) mission.completed = false;
        if (c.missionCompleted) e.Complete(1, 40, 300, missions::Rarity::Rare);
        EXPECT_EQ(game.CalculateNewExperience(), c.expected);
    }
}

TEST(EndOfRunSave, WritesTheLevelAndEveryCompletedMissionsRewardsAndRefillsTheList) {
    struct Case {
        const char* name;
        std::vector<std::size_t> completed;
    };
    const Case cases[] = {{"no mission", {}}, {"two missions", {0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndRunFixture e;
        auto& global = e.global();
        ASSERT_EQ(global.activeMissions.size(), 3u);
        const int coinsBefore = global.coins, pointsBefore = global.missionPoints;
        // Mission 1 stays open in both cases, so its id shows the reordering: it remains at index
        // 1 when nothing was completed and moves to the front when missions 0 and 2 are replaced.
        const int kept = global.activeMissions[1].id;
        for (auto& mission : global.activeMissions) mission.completed = false;
        int rewardCoins = 0, rewardPoints = 0;
        for (std::size_t i : c.completed) {
            // Coin rewards differ by index and points by rarity, so a mission paid twice or
            // skipped changes the sums. Missions 0 and 2 together give 100 + 102 coins and 4 + 1
            // points.
            e.Complete(i, 100 + static_cast<int>(i), 10,
                       i == 0 ? missions::Rarity::Epic : missions::Rarity::Common);
            rewardCoins += 100 + static_cast<int>(i);
            rewardPoints += i == 0 ? 4 : 1;
        }
        e.game().oldCoins = coinsBefore;
        // Recording starts after the setup, so the list holds the writes of SaveGame alone. The
        // coins and points pair appears once per completed mission, and the order counts because
        // the whole list is compared.
        auto& recorded = e.RecordWrites();

        e.game().SaveGame();

        // One change of the profile, all of it or nothing.
        std::vector<std::string> expected = {"(begin)", "Resets", "experience", "level"};
        for (std::size_t n = 0; n < c.completed.size(); ++n) {
            expected.push_back("coins");
            expected.push_back("Mission Points");
        }
        expected.push_back("missions");
        expected.push_back("(end)");
        EXPECT_EQ(recorded.writes, expected);
        EXPECT_EQ(global.coins, coinsBefore + rewardCoins);
        // Without a completed mission the save writes no coins key, as the expected list shows, so
        // the stored balance is compared only when a reward was paid.
        if (!c.completed.empty()) {
            EXPECT_EQ(e.store().GetInt("coins"), global.coins);
        }
        EXPECT_EQ(global.missionPoints, pointsBefore + rewardPoints);
        // The shown balance before the run's own coins carries the rewards too.
        EXPECT_EQ(e.game().oldCoins, coinsBefore + rewardCoins);
        // Completed missions are replaced at the end; the open one keeps its place at the front.
        ASSERT_EQ(global.activeMissions.size(), 3u);
        EXPECT_EQ(global.activeMissions[0].id == kept, !c.completed.empty());
        for (const auto& mission : global.activeMissions) EXPECT_FALSE(mission.completed);
    }
}

TEST(EndOfRunSave, ALevelHundredIsStoredAsLevelOneOfTheNextRankBeforeTheTallyShowsIt) {
    const int span = profile::LevelSystem::GetTotalLevelExperience(99);
    lr::test::GameFixture::Setup setup;
    setup.beforeGame = [span](profile::GlobalController& g) {
        // The system starts 100 experience short of the end of level 99. A run worth 150 uses 100
        // to reach level 100, which becomes level 1 of rank 4, and the other 50 carry over.
        g.levelSystem = profile::LevelSystem(99, span - 100, 3);
        // The assignment above replaces the whole object, including its pointer to the images, so
        // the pointer has to be set again.
        g.levelSystem.resetImages = &g.resetImages;
    };
    EndRunFixture e(setup);
    auto& global = e.global();
    for (auto& mission : global.activeMissions) mission.completed = false;
    run::GameManager& game = e.game();
    game.distanceTraveled = 150;
    game.coinsCollected = 0;
    game.boostsCollected = 0;
    game.additionalExperience = 0;
    // At rank 3 any other modifier could add a bonus, and the run would no longer be worth exactly
    // its 150 m.
    game.rankExpBonusModifier = 0;

    game.SaveGame();

    EXPECT_EQ(game.newExperience, 150);
    EXPECT_EQ(e.store().GetInt("Resets"), 4);
    EXPECT_EQ(e.store().GetInt("level"), 1);
    EXPECT_EQ(e.store().GetInt("experience"), 50);
    // The live level system and the display stay where they were until the tally.
    EXPECT_EQ(global.levelSystem.level, 99);
    EXPECT_EQ(global.levelSystem.resets, 3);
    EXPECT_EQ(game.level->text(), "99");
}

TEST(EndOfRunSave, AStoredRarityOutOfRangePaysAsCommonAndNeverTakesPointsAway) {
    for (int stored : {-7, 0, 9}) {
        SCOPED_TRACE(stored);
        EndRunFixture e;
        for (auto& mission : e.global().activeMissions) mission.completed = false;
        e.Complete(0, 0, 0, static_cast<missions::Rarity>(stored));
        // One point is what a Common mission pays in the reward test above. A stored -7 used as it
        // stands could lower the total instead.
        const int before = e.global().missionPoints;
        e.game().SaveGame();
        EXPECT_EQ(e.global().missionPoints, before + 1);
    }
}

TEST(EndOfRunSave, ATriplingAfterTheSaveStoresWhatASaveAfterTheTriplingWould) {
    // The run is saved when the dead screen comes up; a tripling video that finishes later
    // must leave the profile exactly as a save of the tripled run would have.
    struct Case {
        const char* name;
        int resets;
        float modifier;
        bool mission;
    };
    // The second case makes rounding matter. With no additional experience, 200 coins give 3,045
    // from the run and a bonus of 3,041, while 600 coins give 4,245 and 4,240. The bonus thus
    // grows by 1,199, whereas truncating it for the extra 1,200 alone would give 1,198 and miss by
    // one.
    const Case cases[] = {
        {"rank 0", 0, 0.1f, false},
        {"rank 3 with a truncated bonus and a mission", 3, 0.333f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns the values that must agree, from a fixture of its own so that one run cannot
        // leak into the other. With triple set, the finished video is reported only after
        // SaveGame.
        const auto play = [&](int coins, bool triple) {
            EndRunFixture e;
            run::GameManager& game = e.game();
            game.distanceTraveled = 2345;
            game.coinsCollected = coins;
            game.expPerCoins = 3;
            game.boostsCollected = 4;
            game.expPerBoost = 25;
            game.rankExpBonusModifier = c.modifier;
            e.global().levelSystem = profile::LevelSystem(98, 20000, c.resets);
            for (auto& mission : e.global().activeMissions) mission.completed = false;
            if (c.mission) e.Complete(1, 40, 9000, missions::Rarity::Rare);
            e.global().coins = 1000 + coins;  // the run's coins were credited as picked up
            e.store().SetInt("coins", e.global().coins);
            game.SaveGame();
            if (triple) {
                game.TripleCoinsWrap(platform::AdResult::Finished);
                e.f.Frames(1);
            }
            return std::vector<int>{game.coinsCollected,
                                    game.newExperience,
                                    e.store().GetInt("coins"),
                                    e.store().GetInt("level"),
                                    e.store().GetInt("experience"),
                                    e.store().GetInt("Resets")};
        };
        // Both sides must end at 600 coins for the run and the same balance: the first begins with
        // 1,200 and gains 400, the second begins with 1,600.
        EXPECT_EQ(play(200, true), play(600, false));
    }
}
