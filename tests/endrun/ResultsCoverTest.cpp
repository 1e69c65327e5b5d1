/*
 * Drives a run to a crash and checks what is drawn over what once a full-screen cover is up. Both
 * tests play the same scene on two portrait screens, 1080x1920 and 1080x2400, and wait until the
 * mission results or the rank-up screen is showing. They then pass that screen's backdrop to a
 * shared helper, which tests it against the widgets of the dead screen and the heads-up display.
 * The first test also checks that a flying reward particle passes over its mission row but under
 * the counters it flies to.
 */
#include <gtest/gtest.h>

#include "menu/AnimatedNumber.h"
#include "missions/Rarity.h"
#include "platform/core/SceneObject.h"
#include "profile/LevelSystem.h"
#include "run/UIManager.h"
#include "support/DrawOrder.h"
#include "support/EndRunFixture.h"

namespace lr {
namespace {

using test::DrawOrder;
using test::EndRunFixture;

// Every widget of the dead screen and of the heads-up display that is drawn under `cover`
// must be hidden by it: "CRASHED!", the best distance and the counters never show through.
void ExpectHidesTheDeadScreen(EndRunFixture& e, const platform::SceneObject& cover) {
    const DrawOrder order(e.f.world());
    const platform::SceneObject& screens = e.ui().object();
    int hidden = 0;
    for (const char* name : {"Dead Screen", "HUD"})
        for (const platform::SceneObject* below : order.DrawnUnder(*screens.Find(name))) {
            // Widgets drawn above the cover are skipped rather than failed, so the count below is
            // what shows that enough of them were really tested.
            if (!order.DrawsOver(cover, *below)) continue;
            EXPECT_TRUE(order.Hides(cover, *below)) << below->name << " shows through " << cover.name;
            ++hidden;
        }
    // The title must still be drawn. If the game merely switched the dead screen off, the checks
    // above would say nothing about the cover.
    const platform::SceneObject* crashed = screens.Find("Dead Screen/Game Over Texts/Title");
    ASSERT_NE(crashed, nullptr);
    EXPECT_TRUE(order.Drawn(*crashed)) << "\"CRASHED!\" is still up, under the cover";
    EXPECT_GT(hidden, 5);
}

TEST(ResultsCover, TheMissionResultsHideTheDeadScreenAndTheRewardsFlyUnderTheDigits) {
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        EndRunFixture e;
        e.f->input.screenWidth = width;
        e.f->input.screenHeight = height;
        e.Complete(0, 20, 80, missions::Rarity::Rare);
        e.Crash(2000);
        ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Quests Completed"); }));
        run::UIManager& ui = e.ui();
        platform::SceneObject* particle = nullptr;
        // Particles become active one after another, so the wait ends on the first frame that has
        // one in flight and keeps it for the order checks.
        ASSERT_TRUE(e.RunUntil(
            [&] {
                for (platform::SceneObject* p : ui.rewardParticles)
                    if (p->activeInHierarchy()) particle = p;
                return particle != nullptr;
            },
            5));
        e.f.Frames(2);
        ExpectHidesTheDeadScreen(e, *ui.object().Find("Results/Backdrop"));

        const DrawOrder order(e.f.world());
        const platform::SceneObject* row = ui.missionsContainer->Child(0);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(order.DrawsOver(*particle, *row)) << "it leaves the row in sight";
        for (const menu::AnimatedNumber* counter :
             {ui.missionsPointsReward, ui.missionsCoinsReward, ui.missionsExpReward}) {
            EXPECT_TRUE(order.DrawsOver(counter->object(), *particle)) << counter->object().parent()->name;
            EXPECT_TRUE(order.DrawsOver(*counter->object().parent(), *particle)) << "under the counter's box";
        }
    }
}

TEST(ResultsCover, TheRankUpScreenHidesTheDeadScreen) {
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        test::GameFixture::Setup setup;
        setup.profile = [](platform::SettingsStore& s) { s.SetInt("lifes", 5); };  // no forced video
        // Level 99 starts 10 experience short of its full span, so the 300 of the crash is enough
        // to reach rank 1. Assigning a new LevelSystem replaces the whole object, so its pointer
        // to the controller's images has to be set again.
        setup.beforeGame = [](profile::GlobalController& g) {
            g.levelSystem =
                profile::LevelSystem(99, profile::LevelSystem::GetTotalLevelExperience(99) - 10, 0);
            g.levelSystem.resetImages = &g.resetImages;
        };
        EndRunFixture e(setup);
        e.f->input.screenWidth = width;
        e.f->input.screenHeight = height;
        // A completed mission would bring up the quest screens before the tally.
        for (auto& mission : e.global().activeMissions) mission.completed = false;
        e.Crash(300);
        ASSERT_TRUE(e.RunUntil(
            [&] {
                // Rank 1 brings cars of its own: their notice comes first.
                if (e.alert().IsVisible()) e.alert().confirmButton->Click();
                return e.ui().rankUp->activeInHierarchy() && e.ScreenIs("Rank Info");
            },
            40));
        ExpectHidesTheDeadScreen(e, *e.ui().rankUp->Find("Backdrop"));
    }
}

}  // namespace
}  // namespace lr
