#include <gtest/gtest.h>

#include <functional>

#include "RunOverlayFixture.h"
#include "platform/ui/LayoutRect.h"
#include "run/GameSection.h"
#include "support/DrawOrder.h"
#include "support/ProfileFixture.h"

namespace lr {
namespace {

using test::DrawOrder;
using test::RunOverlayFixture;

platform::UiRect On(const platform::SceneObject& o) {
    return o.Get<platform::LayoutRect>()->screenRect();
}

// What the run shows over the road while it plays never covers the pause screen: the
// helicopter's warning steps aside while paused, the mission banner (frozen on game time)
// lies under the pause screen's controls, where they overlap, on the phone shapes the game is
// played on. Both are back when the run goes on.
TEST(CoveredByPause, TheWarningAndTheMissionBannerGoUnderThePauseScreen) {
    struct Case {
        const char* what;
        std::function<platform::SceneObject*(RunOverlayFixture&)> show;
        const char* over;  // the pause screen's widget it lies under
        bool stepsAside;   // not drawn at all while paused
    };
    const Case cases[] = {
        {"helicopter warning",
         [](RunOverlayFixture& f) {
             f.manager().gameSection = run::GameSection::PreMissiles;
             f.game.Frames(2);
             return f.world().Find("Helicopter Warning")->FindInDescendants("Warning Panel");
         },
         "Missions Panel/Title", true},
        {"mission banner",
         [](RunOverlayFixture& f) {
             auto& g = f.game.global();
             auto coins = test::MissionTemplate(1, missions::MissionType::CollectCoins).Clone();
             coins.selectedDifficultyGoals.goal = 5;
             g.activeMissions[0] = coins;
             g.MissionCheck(missions::MissionType::CollectCoins, 5);
             f.game.Seconds(0.6);  // slid in, not yet stamped
             return g.object().FindInDescendants("Mission Banner")->Find("Row");
         },
         "Pause Screen/Controls/Resume", false},
    };
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1080, 2400}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << width << "x" << height);
            RunOverlayFixture f;
            f.world().input.screenWidth = width;
            f.world().input.screenHeight = height;
            f.game.Frames(1);
            f.game.ClearRoad();
            f.game.Seconds(2);
            platform::SceneObject* shown = c.show(f);
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(shown->activeInHierarchy());
            const platform::UiRect where = On(*shown);
            f.manager().Pause();
            f.game.Seconds(1);
            ASSERT_TRUE(f.PauseScreenShown());

            const DrawOrder order(f.world());
            platform::SceneObject* over = f.ui->object().Find(c.over);
            ASSERT_NE(over, nullptr) << c.over;
            EXPECT_FALSE(where.Intersect(On(*over)).empty()) << "they overlap: what covers what matters";
            if (c.stepsAside) {
                EXPECT_FALSE(order.Drawn(*shown)) << "not drawn behind the pause screen either";
            } else {
                ASSERT_TRUE(order.Drawn(*shown)) << "still there, frozen with the game";
                EXPECT_TRUE(order.DrawsOver(*over, *shown)) << c.over;
                EXPECT_TRUE(order.DrawsOver(*f.PauseScreen().Find("Backdrop"), *shown))
                    << "dimmed with the road";
            }
            f.manager().Pause();
            f.game.Frames(2);
            EXPECT_TRUE(shown->activeInHierarchy()) << "back with the run";
        }
    }
}

}  // namespace
}  // namespace lr
