/*
 * Builds upgrades by hand and checks their price and the two forms of their effect, the value used
 * in the run and the figure shown in the garage.
 */
#include <gtest/gtest.h>

#include "profile/Upgrade.h"

namespace lr::profile {
namespace {

Upgrade Make(int level, float increment, bool percent, int basePrice = 100) {
    Upgrade u;
    u.id = 1;
    u.level = level;
    u.basePrice = basePrice;
    u.maxLevel = 10;
    u.levelIncrementValue = increment;
    u.isPercentModifier = percent;
    return u;
}

// The price is the base price times the level plus one: base 250 at level 4 costs 250 * 5 = 1250.
TEST(Upgrade, PriceGrowsWithTheNextLevel) {
    EXPECT_EQ(Make(0, 0.1f, true).GetPrice(), 100);
    EXPECT_EQ(Make(2, 0.1f, true).GetPrice(), 300);
    EXPECT_EQ(Make(4, 0.1f, true, 250).GetPrice(), 1250);
}

// A percent upgrade gives a multiplier, 1 + 3 * 0.1 = 1.3, but shows 30 now and 40 one level on; a
// flat one gives and shows 2 * 5 = 10.
TEST(Upgrade, ValuesForTheRunAndForTheGarage) {
    const struct {
        int level;
        float increment;
        bool percent;
        float value, shownNow, shownNext;
    } cases[] = {
        {0, 0.1f, true, 1.0f, 0.0f, 10.0f},
        {3, 0.1f, true, 1.3f, 30.0f, 40.0f},
        {2, 0.05f, true, 1.1f, 10.0f, 15.0f},
        {2, 5.0f, false, 10.0f, 10.0f, 15.0f},
    };
    for (const auto& c : cases) {
        const Upgrade u = Make(c.level, c.increment, c.percent);
        EXPECT_FLOAT_EQ(u.GetValue(), c.value) << c.level;
        EXPECT_FLOAT_EQ(u.GetUpgradeFixedValue(0), c.shownNow) << c.level;
        EXPECT_FLOAT_EQ(u.GetUpgradeFixedValue(1), c.shownNext) << c.level;
    }
}

}  // namespace
}  // namespace lr::profile
