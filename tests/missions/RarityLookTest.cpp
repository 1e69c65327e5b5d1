#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/DataLoader.h"
#include "missions/Mission.h"
#include "missions/MissionUI.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "support/GameFixture.h"

namespace lr {
namespace {

// Hue in degrees of a colour that has one.
float Hue(const platform::Color& c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    if (d <= 0) return 0;
    float h = hi == c.r   ? std::fmod((c.g - c.b) / d, 6.0f)
              : hi == c.g ? (c.b - c.r) / d + 2
                          : (c.r - c.g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

float HueDistance(const platform::Color& a, const platform::Color& b) {
    const float d = std::fabs(Hue(a) - Hue(b));
    return std::min(d, 360 - d);
}

// An open mission of any rarity must not pass for a completed one: the completed row's green
// is for completed rows alone.
TEST(MissionRows, AnOpenRowOfAnyRarityLooksUnlikeACompletedOne) {
    test::GameFixture f;
    f.Frames(1);
    auto& global = f.global();
    ASSERT_FALSE(global.activeMissions.empty());
    missions::Mission& mission = global.activeMissions.front();
    ASSERT_NE(mission.missionUI, nullptr);
    mission.RefreshUI(true);
    const platform::Color completed = mission.missionUI->panel->color;
    for (missions::Rarity rarity :
         {missions::Rarity::Common, missions::Rarity::Uncommon, missions::Rarity::Rare,
          missions::Rarity::Epic, missions::Rarity::Legendary}) {
        SCOPED_TRACE(static_cast<int>(rarity));
        mission.rarity = rarity;
        mission.RefreshUI(false);
        const platform::Color open = mission.missionUI->panel->color;
        const float grey = std::max({open.r, open.g, open.b}) - std::min({open.r, open.g, open.b});
        // A grey row has no hue to confuse; a coloured one keeps well away from the green.
        if (grey > 0.15f) {
            EXPECT_GT(HueDistance(open, completed), 35.0f);
        }
    }
}

}  // namespace
}  // namespace lr
