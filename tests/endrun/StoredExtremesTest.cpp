// Profiles holding the extremes of every stored number (edited by hand, damaged, or written
// by another build): the game starts inside its ranges, a run's sums stop at the ends, and
// nothing wraps. Run under the sanitizer preset too, where any overflow would be reported.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/store/ArrayPrefs.h"
#include "profile/Bounded.h"
#include "profile/LevelSystem.h"
#include "profile/Upgrade.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::test::EndRunFixture;

namespace {

struct Extreme {
    const char* name;
    int value;  // stored under every integer key of the profile
    std::vector<std::string> missions;
};

// What every number of the game must satisfy, whatever the profile held.
void ExpectInRange(const profile::GlobalController& g, run::GameManager& game, const std::string& when) {
    SCOPED_TRACE(when);
    const auto& l = g.levelSystem;
    EXPECT_GE(l.level, profile::kMinLevel);
    EXPECT_LE(l.level, profile::kMaxLevel);
    EXPECT_GE(l.resets, 0);
    EXPECT_LE(l.resets, profile::kMaxRank);
    EXPECT_GE(l.experience, 0);
    EXPECT_GT(l.experienceToNextLevel, 0);
    EXPECT_EQ(l.experience + l.experienceToNextLevel, profile::LevelSystem::GetTotalLevelExperience(l.level));
    for (const int amount : {g.coins, g.sapphires, g.missionPoints, game.highscore, game.lifesToAd,
                             game.coinsCollected, game.newExperience}) {
        EXPECT_GE(amount, 0);
        EXPECT_LE(amount, profile::kMaxAmount);
    }
    for (const auto& m : g.activeMissions) {
        const auto& goals = m.selectedDifficultyGoals;
        EXPECT_GE(goals.goal, 1) << m.id;
        EXPECT_LE(goals.goal, profile::kMaxGoal) << m.id;
        for (const int reward : {goals.coinsReward, goals.expReward}) {
            EXPECT_GE(reward, 0) << m.id;
            EXPECT_LE(reward, profile::kMaxReward) << m.id;
        }
        EXPECT_GE(goals.oldProgress, 0) << m.id;
    }
    for (const auto& u : g.upgrades) {
        EXPECT_GE(u.level, 0) << u.name;
        EXPECT_LE(u.level, u.maxLevel) << u.name;
    }
}

}  // namespace

TEST(StoredExtremes, TheGameStartsInItsRangesAndARunNeverWraps) {
    const std::string max = std::to_string(INT_MAX), min = std::to_string(INT_MIN);
    const Extreme cases[] = {
        {"the largest 32-bit values",
         INT_MAX,
         {"1," + max + "," + max + "," + max + "," + max + ",1," + max, "15," + max + ",1,1,1,0," + max}},
        {"the smallest 32-bit values",
         INT_MIN,
         {"1," + min + "," + min + "," + min + "," + min + ",1," + min, "15," + min + ",1,1,1,0," + min}},
        {"level 500", 500, {}},
        {"level two billion", 2'000'000'000, {}},
        {"minus one", -1, {"3,-1,-1,-1,-1,1,-1"}},
    };
    for (const Extreme& c : cases) {
        SCOPED_TRACE(c.name);
        lr::test::GameFixture::Setup setup;
        setup.profile = [&c](platform::SettingsStore& s) {
            for (const char* key : {"coins", "sapphires", "Mission Points", "level", "experience", "Resets",
                                    "lifes", "highscore", "Selected Car"})
                s.SetInt(key, c.value);
            platform::Log quiet;
            quiet.echo = false;
            platform::ArrayPrefs prefs(s, quiet);
            if (!c.missions.empty()) prefs.SetStringArray("missions", c.missions);
            prefs.SetStringArray("upgrades", std::vector<std::string>{"1," + std::to_string(c.value)});
        };
        EndRunFixture e(setup);
        auto& g = e.global();
        run::GameManager& game = e.game();
        ExpectInRange(g, game, "after boot");

        // Pickups at the top of the range stay there; a run far beyond every authored
        // distance still sums into range.
        e.CollectCoins(3);
        game.Collected("sapphires");
        game.boostsCollected = INT_MAX;
        game.coinsCollected = profile::kMaxAmount;
        ExpectInRange(g, game, "after the pickups");
        EXPECT_EQ(e.store().GetInt("coins"), g.coins);

        e.Crash(2'000'000'000);
        ASSERT_TRUE(e.RunUntil([&] { return !e.ui().tempMissions.empty(); }, 10));
        ExpectInRange(g, game, "after the save");
        // What the next start reads back is in range as stored.
        const int level = e.store().GetInt("level"), rank = e.store().GetInt("Resets");
        EXPECT_GE(level, profile::kMinLevel);
        EXPECT_LE(level, profile::kMaxLevel);
        EXPECT_GE(rank, 0);
        EXPECT_LE(rank, profile::kMaxRank);
        EXPECT_GE(e.store().GetInt("experience"), 0);
        EXPECT_LE(e.store().GetInt("experience"), profile::LevelSystem::GetTotalLevelExperience(level));
        EXPECT_EQ(e.store().GetInt("coins"), g.coins);

        // A tripling of a full run counter, and a part of the tally.
        game.TripleCoinsWrap(platform::AdResult::Finished);
        game.expFastForward = true;
        e.f.Seconds(2);
        ExpectInRange(g, game, "during the tally");
    }
}

TEST(StoredExtremes, LevelSystemAndPricesStopAtTheEnds) {
    struct Case {
        int level, experience, resets, expectedLevel, expectedResets;
    };
    const Case cases[] = {
        {500, 5, 3, 99, 3},
        {2'000'000'000, INT_MAX, INT_MAX, 99, 10},
        {INT_MIN, INT_MIN, INT_MIN, 1, 0},
        {0, -1, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        profile::LevelSystem l(c.level, c.experience, c.resets);
        EXPECT_EQ(l.level, c.expectedLevel);
        EXPECT_EQ(l.resets, c.expectedResets);
        EXPECT_GE(l.experience, 0);
        EXPECT_GT(l.experienceToNextLevel, 0);
        // A whole billion of experience goes round the ranks and stops at the last one.
        l.AddExperience(profile::kMaxAmount);
        EXPECT_EQ(l.resets, profile::kMaxRank);
        EXPECT_LE(l.level, profile::kMaxLevel);
        const auto [leveled, ranked] = l.AddExperience(INT_MIN);  // takes nothing away
        EXPECT_FALSE(leveled || ranked);
        EXPECT_GE(l.experience, 0);
    }
    EXPECT_EQ(profile::LevelSystem::GetTotalLevelExperience(INT_MAX),
              profile::LevelSystem::GetTotalLevelExperience(99));

    profile::Upgrade u;
    for (const auto& [base, level] :
         {std::pair{INT_MAX, 0}, {INT_MAX, 1}, {INT_MAX, INT_MAX}, {INT_MIN, 1}}) {
        u.basePrice = base;
        u.level = level;
        const long long exact = static_cast<long long>(base) * (static_cast<long long>(level) + 1);
        EXPECT_EQ(u.GetPrice(), exact > INT_MAX   ? INT_MAX
                                : exact < INT_MIN ? INT_MIN
                                                  : exact)
            << base << " " << level;
        int balance = profile::kMaxAmount;
        EXPECT_FALSE(profile::Spend(balance, u.GetPrice()));
        EXPECT_EQ(balance, profile::kMaxAmount);
    }
    EXPECT_EQ(profile::AddAmount(profile::kMaxAmount, 1), profile::kMaxAmount);
    EXPECT_EQ(profile::AddAmount(0, INT_MIN), 0);
    EXPECT_EQ(profile::AddAmount(INT_MAX, INT_MAX), profile::kMaxAmount);
}
