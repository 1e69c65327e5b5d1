#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/DataLoader.h"

namespace lr::content {
namespace {

// The rank-up screen reads these texts to the player as promises; they must name what the
// rank really brings.
TEST(RankBadges, UnlockTextsNameTheCarsOfTheirRankAndNothingTheGameDoesNotDo) {
    GameData data;
    std::string error;
    ASSERT_TRUE(LoadGameData(LR_DATA_DIR, data, error)) << error;
    ASSERT_FALSE(data.badges.empty());
    for (const auto& badge : data.badges) {
        SCOPED_TRACE(badge.unlocks);
        std::set<std::string> named, ofThisRank;
        for (const auto& car : data.cars) {
            if (badge.unlocks.find(car.name) != std::string::npos) named.insert(car.name);
            if (car.requiredReset == badge.reset && badge.reset > 0) ofThisRank.insert(car.name);
        }
        EXPECT_EQ(named, ofThisRank) << "rank " << badge.reset;
        // No rank changes what coins or missions pay: a rank brings cars, experience and a
        // tougher helicopter.
        for (const char* untrue : {"Coin", "coin", "reward"})
            EXPECT_EQ(badge.unlocks.find(untrue), std::string::npos) << untrue;
    }
}

}  // namespace
}  // namespace lr::content
