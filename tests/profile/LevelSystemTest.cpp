/*
 * Checks how experience turns into levels, levels into ranks, and ranks into badges. AddExperience
 * is the centre: it carries surplus points over level boundaries, wraps from level 99 to level 1
 * with one more reset, and returns a pair that says whether a level and whether a rank was gained.
 * The expected numbers all rest on the span table in the first test, so a change to the growth
 * curve changes most of the other tests as well.
 */
#include <gtest/gtest.h>

#include <random>

#include "profile/LevelSystem.h"

namespace lr::profile {
namespace {

// Each span is built from the previous rounded one, not from a power of 1.035. Level 9 has 1057,
// and 1057 * 1.035 = 1093.995 gives 1094 for level 10, whereas 800 * 1.035^9 would round up to
// 1091. Levels below 1 have a span of 0.
TEST(LevelSystem, SpansGrowByThreePointFivePercentRoundedUp) {
    const struct {
        int level;
        int span;
    } cases[] = {{-5, 0},    {0, 0},     {1, 800},   {2, 828},   {3, 857},    {4, 887},    {5, 919},
                 {10, 1094}, {20, 1550}, {30, 2194}, {50, 4382}, {75, 10379}, {98, 22915}, {99, 23718}};
    for (const auto& c : cases) EXPECT_EQ(LevelSystem::GetTotalLevelExperience(c.level), c.span) << c.level;
}

TEST(LevelSystem, AWholeRankTakesTheSumOfAllSpans) {
    long long sum = 0;
    for (int l = 1; l <= 99; ++l) sum += LevelSystem::GetTotalLevelExperience(l);
    EXPECT_EQ(sum, 676970);

    LevelSystem levels(1, 0, 0);
    // One call crosses 98 boundaries and stops a single point short of the rank, so the second
    // flag is still false.
    EXPECT_EQ(levels.AddExperience(676969), std::make_pair(true, false));
    EXPECT_EQ(levels.level, 99);
    EXPECT_EQ(levels.experienceToNextLevel, 1);
    // The last point completes level 99. The level returns to 1, resets goes up and no experience
    // is left over.
    EXPECT_EQ(levels.AddExperience(1), std::make_pair(true, true));
    EXPECT_EQ(levels.level, 1);
    EXPECT_EQ(levels.resets, 1);
    EXPECT_EQ(levels.experience, 0);
}

// Stored experience and resets are kept when the level is raised. The remainder follows from the
// raised level: 800 - 30 = 770.
TEST(LevelSystem, ConstructorRaisesLevelsBelowOne) {
    for (const int stored : {0, -3}) {
        LevelSystem levels(stored, 30, 2);
        EXPECT_EQ(levels.level, 1);
        EXPECT_EQ(levels.experience, 30);
        EXPECT_EQ(levels.resets, 2);
        EXPECT_EQ(levels.experienceToNextLevel, 770);
    }
}

// Covers both sides of each boundary. Reaching a span exactly already levels up, so 800 gives
// level 2 with 0 points. 1629 passes 800 + 828 = 1628 by one, which leaves 1 point and 857 - 1 =
// 856 to go.
TEST(LevelSystem, AddingExperienceFromLevelOne) {
    const struct {
        int add, level, experience, toNext;
        bool leveled;
    } cases[] = {
        {0, 1, 0, 800, false},   {799, 1, 799, 1, false}, {800, 2, 0, 828, true},
        {1628, 3, 0, 857, true}, {1629, 3, 1, 856, true},
    };
    for (const auto& c : cases) {
        LevelSystem levels(1, 0, 0);
        const auto [leveled, ranked] = levels.AddExperience(c.add);
        EXPECT_EQ(leveled, c.leveled) << c.add;
        EXPECT_FALSE(ranked) << c.add;
        EXPECT_EQ(levels.level, c.level) << c.add;
        EXPECT_EQ(levels.experience, c.experience) << c.add;
        EXPECT_EQ(levels.experienceToNextLevel, c.toNext) << c.add;
        EXPECT_EQ(levels.resets, 0);
    }
}

// Level 99 spans 23718, so 23700 points leave 18. Adding 20 ranks up and carries 2 points into
// level 1, where 800 - 2 = 798 remain.
TEST(LevelSystem, LevelNinetyNineRanksUp) {
    const struct { int add, experience, toNext; } cases[] = {{18, 0, 800}, {20, 2, 798}};
    for (const auto& c : cases) {
        LevelSystem levels(99, 23700, 4);
        ASSERT_EQ(levels.experienceToNextLevel, 18);
        EXPECT_EQ(levels.AddExperience(c.add), std::make_pair(true, true));
        EXPECT_EQ(levels.level, 1);
        EXPECT_EQ(levels.resets, 5);
        EXPECT_EQ(levels.experience, c.experience);
        EXPECT_EQ(levels.experienceToNextLevel, c.toNext);
    }
}

// Compares many small additions with one large one from the same random start. The seed is fixed,
// so a failing trial number can be repeated with the same standard library.
TEST(LevelSystem, AddingInStepsEndsWhereAddingAtOnceEnds) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> amount(0, 40000);
    std::uniform_int_distribution<int> level(1, 99);
    std::uniform_int_distribution<int> pieces(1, 12);
    for (int trial = 0; trial < 300; ++trial) {
        const int startLevel = level(rng);
        // The upper limit is the span less one, because a full span would already belong to the
        // next level.
        const int startExp =
            std::uniform_int_distribution<int>(0, LevelSystem::GetTotalLevelExperience(startLevel) - 1)(rng);
        LevelSystem once(startLevel, startExp, 1);
        LevelSystem steps = once;
        // At most 12 * 40000 = 480000 points are added, less than the 676970 of a whole rank, so a
        // trial ranks up at most once.
        int total = 0;
        bool leveled = false, ranked = false;
        const int n = pieces(rng);
        for (int i = 0; i < n; ++i) {
            const int a = amount(rng);
            total += a;
            const auto [l, r] = steps.AddExperience(a);
            // Any step may be the one that gains the level or the rank, so the flags are gathered
            // over the steps before they are compared with the single call.
            leveled |= l;
            ranked |= r;
        }
        const auto [l, r] = once.AddExperience(total);
        ASSERT_EQ(steps.level, once.level) << trial;
        ASSERT_EQ(steps.experience, once.experience) << trial;
        ASSERT_EQ(steps.experienceToNextLevel, once.experienceToNextLevel) << trial;
        ASSERT_EQ(steps.resets, once.resets) << trial;
        ASSERT_EQ(leveled, l) << trial;
        ASSERT_EQ(ranked, r) << trial;
        ASSERT_GE(once.experience, 0);
        // Experience is always the part done within the current level, so it must stay below that
        // level's span.
        ASSERT_LT(once.experience, LevelSystem::GetTotalLevelExperience(once.level));
    }
}

TEST(LevelSystem, PercentageIsTheShareOfTheLevelDone) {
    LevelSystem levels(1, 200, 0);
    EXPECT_FLOAT_EQ(levels.GetCurrentPercentage(), 0.25f);
}

// The sprite is looked up at resets plus offset. Below the first badge there is none, and past the
// last one the last is kept: 7 - 1 = 6 still gives "Rank 2". The unlock text ignores the offset
// and is not carried over, so 7 resets give an empty text.
TEST(LevelSystem, BadgesByRank) {
    const std::vector<ResetImage> badges = {
        {"Rank 0", 0, ""}, {"Rank 1", 1, "New cars"}, {"Rank 2", 2, "More cars"}};
    const struct {
        int resets, offset;
        const char* sprite;  // nullptr: none
        const char* unlocks;
    } cases[] = {
        {0, -1, nullptr, ""},          {0, 0, "Rank 0", ""}, {1, -1, "Rank 0", "New cars"},
        {2, 0, "Rank 2", "More cars"}, {7, 0, "Rank 2", ""}, {7, -1, "Rank 2", ""},
    };
    for (const auto& c : cases) {
        LevelSystem levels(1, 0, c.resets);
        // Only the address is stored, so the vector has to outlive the level system that uses it.
        levels.resetImages = &badges;
        const auto* sprite = levels.GetResetSprite(c.offset);
        if (!c.sprite)
            EXPECT_EQ(sprite, nullptr) << c.resets;
        else {
            ASSERT_NE(sprite, nullptr) << c.resets;
            EXPECT_EQ(sprite->name, c.sprite) << c.resets << " " << c.offset;
        }
        EXPECT_EQ(levels.GetCurrentResetUnlocks(), c.unlocks) << c.resets;
    }
}

// The badge list is left unset here, and both lookups must cope with that.
TEST(LevelSystem, NoBadgesGiveNoSprite) {
    LevelSystem scratch(5, 0, 3);
    EXPECT_EQ(scratch.GetResetSprite(0), nullptr);
    EXPECT_EQ(scratch.GetCurrentResetUnlocks(), "");
}

}  // namespace
}  // namespace lr::profile
