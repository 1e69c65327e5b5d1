// A practice run: crashes do not end it, it earns and records nothing, it says so on the
// screen, and the pause screen's END PRACTICE leaves it for the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missions/MissionType.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/EndRunFixture.h"
#include "support/GameFixture.h"

namespace lr {
namespace {

using test::GameFixture;

struct PracticeRun : GameFixture {
    explicit PracticeRun(bool practice) : GameFixture(Profile(practice)) {
        Frames(1);
        ClearRoad();
    }
    static Setup Profile(bool practice) {
        Setup setup;
        setup.profile = [practice](platform::SettingsStore& store) {
            if (practice) store.SetInt("practice", 1);
        };
        return setup;
    }
    // A traffic car parked in the car's lane, `ahead` metres in front of it.
    platform::SceneObject& CarAhead(float ahead) {
        platform::SceneObject* o = map().enemiesPool->GetResetedObject();
        o->transform.SetPosition(player().transform().position() + glm::vec3(0, 0, ahead));
        return *o;
    }
    // Every write to the profile from here on.
    test::RecordingStore& RecordWrites() {
        auto recording = std::make_unique<test::RecordingStore>(std::move(world().store));
        test::RecordingStore& r = *recording;
        world().store = std::move(recording);
        return r;
    }
    platform::SceneObject* Hud(const char* name) {
        platform::SceneObject* screens = game().uiManager ? &game().uiManager->object() : nullptr;
        return screens ? screens->FindInDescendants(name) : nullptr;
    }
};

TEST(Practice, ACrashIsDrivenThroughWithABlinkAndTheRunGoesOn) {
    for (const bool practice : {false, true}) {
        SCOPED_TRACE(practice ? "practice" : "a normal run");
        PracticeRun f(practice);
        platform::SceneObject& body = *f.player().object().Child(0);
        f.CarAhead(25);
        ASSERT_TRUE(f.RunUntil([&] { return f.player().isDead || f.player().spared(); }, 5))
            << "the car met it";
        EXPECT_EQ(f.player().isDead, !practice);
        if (!practice) continue;
        EXPECT_EQ(f.game().practiceCrashes, 1);
        // It blinks while it drives through, then shows again for good.
        bool hidden = false;
        const float z = f.player().transform().position().z;
        for (int i = 0; i < 30; ++i) {
            f.Frames(1);
            hidden = hidden || !body.activeSelf();
        }
        EXPECT_TRUE(hidden) << "no blink";
        // Another car met during the blink is driven through with the first.
        f.CarAhead(8);
        f.Seconds(2);
        EXPECT_TRUE(body.activeSelf());
        EXPECT_FALSE(f.player().spared());
        EXPECT_EQ(f.game().practiceCrashes, 1);
        EXPECT_GT(f.player().transform().position().z, z + 20) << "the car drove on";
        // A rocket's hit goes the same way (Rocket::Explode calls Dead with itself).
        f.player().Dead(&f.CarAhead(60));
        EXPECT_FALSE(f.player().isDead);
        EXPECT_EQ(f.game().practiceCrashes, 2);
    }
}

TEST(Practice, ARunEarnsNothingAndTheProfileIsLeftAsItWas) {
    PracticeRun f(true);
    auto& global = f.global();
    const int coins = global.coins, sapphires = global.sapphires;
    auto& writes = f.RecordWrites().writes;
    f.game().Collected("coins");
    f.game().Collected("coins");
    f.game().Collected("sapphires");
    // The HUD counts them; the balances do not move.
    EXPECT_EQ(f.game().coinsCollected, 2);
    EXPECT_EQ(global.coins, coins);
    EXPECT_EQ(global.sapphires, sapphires);
    // No mission is completed, whatever the run does.
    for (auto type : {missions::MissionType::TravelDistance, missions::MissionType::CollectCoins,
                      missions::MissionType::WinHelicopter, missions::MissionType::ConeHit})
        global.MissionCheck(type, 1'000'000, 0);
    for (const auto& mission : global.activeMissions) EXPECT_FALSE(mission.completed);
    EXPECT_TRUE(global.completedMissions.empty());
    // A long way, and a crash: no record, no save.
    f.game().distanceTraveled = 50'000;
    f.player().Dead();
    f.Seconds(3);
    EXPECT_FALSE(f.player().isDead);
    EXPECT_TRUE(writes.empty()) << "first write: " << writes.front();
}

TEST(Practice, TheNextNormalRunCountsMissionsAgain) {
    {
        PracticeRun practice(true);
        EXPECT_FALSE(practice.global().missionsCount);
    }
    PracticeRun normal(false);
    EXPECT_TRUE(normal.global().missionsCount);
    EXPECT_FALSE(normal.game().practice);
}

TEST(Practice, TheHudSaysSoAndThePauseScreensEndPracticeGoesToTheMenu) {
    {
        PracticeRun normal(false);
        EXPECT_EQ(normal.Hud("Practice Mark"), nullptr);
        EXPECT_EQ(normal.Hud("End Practice"), nullptr);
    }
    PracticeRun f(true);
    platform::SceneObject* mark = f.Hud("Practice Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->activeInHierarchy());
    EXPECT_EQ(mark->FindInDescendants("Text")->Get<platform::TextLabel>()->text(), "PRACTICE");
    f.game().Pause();
    f.Seconds(1);
    platform::SceneObject* end = f.Hud("End Practice");
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->activeInHierarchy());
    // It shares the pause panel's bottom row: a finger's width each (144 units on the phone's
    // 1080 across) and 8 dp (24 units) apart.
    std::vector<platform::UiRect> row;
    for (const char* name : {"Resume", "Settings Button", "End Practice"}) {
        platform::SceneObject* button = f.Hud(name);
        ASSERT_NE(button, nullptr) << name;
        row.push_back(button->Get<platform::LayoutRect>()->screenRect());
        EXPECT_GE(row.back().width(), 143.5f) << name;
        EXPECT_GE(row.back().height(), 143.5f) << name;
    }
    EXPECT_GE(row[1].min.x - row[0].max.x, 23.5f);
    EXPECT_GE(row[2].min.x - row[1].max.x, 23.5f);
    // A real tap reaches it: nothing is drawn over it.
    const glm::vec2 at = row[2].center();
    f->input.PressTouch(3, at);
    f.Frames(1);
    f->input.ReleaseTouch(3);
    f.Frames(1);
    ASSERT_TRUE(f.RunUntil([&] { return f.world().scenes.activeSceneName() != "Game"; }, 5));
    EXPECT_EQ(f.world().scenes.activeSceneName(), "Menu");
}

}  // namespace
}  // namespace lr
