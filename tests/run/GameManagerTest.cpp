/*
 * Checks the rules of a run: the switch to the helicopter section, crediting of pickups, first-run
 * values and the best distance. Tests start a whole game, move the car or call the manager
 * directly, and then compare its fields with the settings store, which outlives a scene reload.
 * Since distance is taken from the car's position on a frame, a test that moves the car steps once
 * before it reads the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

using namespace lr;
using lr::run::GameSection;
using lr::test::GameFixture;

namespace {

GameFixture::Setup Seeded(std::uint64_t seed) {
    GameFixture::Setup s;
    s.seed = seed;
    return s;
}

// Only moves the wrapper. The travelled distance catches up on the next frame, so callers step one
// before checking it.
void Teleport(GameFixture& f, float z) {
    f.player().playerWrapper->transform.SetPosition({0, 0, z});
}

std::size_t ActiveIn(const road::ObjectPool* pool) {
    return pool->ActiveCount();
}

}  // namespace

TEST(GameManager, HelicopterDistanceIsDrawnAtLeast1200AndBelow7000) {
    // The start values lie outside the range on either side, so the first seed replaces both.
    int lowest = 1 << 30, highest = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        GameFixture f(Seeded(seed));
        f.Frames(1);
        const int d = f.game().metersToHeli;
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
        ASSERT_GE(d, 1200);
        ASSERT_LT(d, 7000);
    }
    // From 1200 to 6999 the widest possible spread is 5799.
    EXPECT_LT(highest - lowest, 5800);
    EXPECT_GT(highest - lowest, 2000);  // really drawn, not a constant
}

TEST(GameManager, SectionSwitchesAtTheDistanceOnceAndSilencesTheRoad) {
    GameFixture f;
    f.Frames(1);
    run::GameManager& game = f.game();
    road::MapController& map = f.map();
    // Kept now because the section change sets the map's chances to zero, and they must come back
    // to exactly these values.
    const float enemy = map.enemyChance, coin = map.coinChance, boost = map.boostChance;
    ASSERT_GT(enemy, 0);

    // Distance is counted in whole units, so the car stops 1.5 short: for a helicopter at 3000 it
    // stands at 2998.5, leaving room for the frame's own movement.
    Teleport(f, static_cast<float>(game.metersToHeli) - 1.5f);
    f.Frames(1);
    ASSERT_LT(game.distanceTraveled, game.metersToHeli);
    EXPECT_EQ(game.gameSection, GameSection::CarDodgeCar);
    Teleport(f, static_cast<float>(game.metersToHeli));
    f.Frames(1);
    EXPECT_EQ(game.distanceTraveled >= game.metersToHeli, true);
    EXPECT_TRUE(game.heliEventDone);
    EXPECT_EQ(game.gameSection, GameSection::PreMissiles);
    for (float chance :
         {map.enemyChance, map.coinChance, map.boostChance, map.sapphireGemChance, map.coneChance})
        EXPECT_EQ(chance, 0.0f);

    // Brackets the six-second wait: still waiting after 5.9 seconds, switched after 6.1.
    f.Seconds(5.9);
    EXPECT_EQ(game.gameSection, GameSection::PreMissiles);
    f.Seconds(0.2);
    EXPECT_EQ(game.gameSection, GameSection::Missiles);
    EXPECT_EQ(ActiveIn(map.enemiesPool) + ActiveIn(map.boostsPool) + ActiveIn(map.conesPool), 0u);
    auto* cameraAnimator = f->Find("Main Camera")->Get<platform::AnimationController>();
    f.Seconds(3);
    EXPECT_TRUE(cameraAnimator->IsState("Helicopter"));

    // The helicopter's departure switches back: chances restored, the distance trigger spent.
    game.StartRoutine(game.SwitchGameSection(GameSection::CarDodgeCar));
    EXPECT_EQ(game.gameSection, GameSection::CarDodgeCar);
    EXPECT_FLOAT_EQ(map.enemyChance, enemy);
    EXPECT_FLOAT_EQ(map.coinChance, coin);
    EXPECT_FLOAT_EQ(map.boostChance, boost);
    // The car is still beyond the trigger distance. Staying in this section shows that the event
    // doesn't fire a second time.
    f.Seconds(1);
    EXPECT_EQ(game.gameSection, GameSection::CarDodgeCar);
    f.Seconds(2);
    EXPECT_TRUE(cameraAnimator->IsState("Car"));
}

TEST(GameManager, SectionChangeBringsTheCarBackToTheCentreLane) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    run::GameManager& game = f.game();
    platform::AnimationController& lanes = f.carAnimator();
    // Sets the animator's trigger directly, which puts the car in the left lane without any touch
    // input.
    lanes.SetTrigger("Left");
    f.Seconds(1);
    ASSERT_TRUE(lanes.IsState("Left"));
    game.StartRoutine(game.SwitchGameSection(GameSection::Missiles));
    f.Seconds(6.5);
    EXPECT_EQ(game.gameSection, GameSection::Missiles);
    // Half a second after the switch the lane change may still be playing, so a transition that
    // leads to the centre is accepted as well as the state itself.
    EXPECT_TRUE(lanes.IsState("Center") || lanes.IsInTransitionNamed("Left -> Center") ||
                lanes.CurrentTransitionName().find("-> Center") != std::string::npos);
    f.Seconds(1);
    EXPECT_NEAR(f.player().transform().position().x, 0.0f, 1e-4f);
}

TEST(GameManager, PickupsAreCreditedAndStoredAtOnce) {
    GameFixture f;
    f.Frames(1);
    run::GameManager& game = f.game();
    profile::GlobalController& global = f.global();
    const int coins = global.coins, gems = global.sapphires;
    for (int i = 1; i <= 3; ++i) {
        game.Collected("coins");
        // The store is read after each pickup with no save or frame between, so a run that ends
        // abruptly loses none.
        EXPECT_EQ(f->store->GetInt("coins"), coins + i);
        EXPECT_EQ(global.coins, coins + i);
        EXPECT_EQ(game.coinsCollected, i);
    }
    game.Collected("sapphires");
    EXPECT_EQ(f->store->GetInt("sapphires"), gems + 1);
    EXPECT_EQ(game.coinsCollected, 3);
    // Boosts are accepted as a kind too, but add to neither balance.
    game.Collected("boosts");
    EXPECT_EQ(global.coins, coins + 3);
    EXPECT_EQ(global.sapphires, gems + 1);
}

TEST(GameManager, CoinPickupRemembersTheDistance) {
    GameFixture f;
    f.Frames(1);
    f.ClearRoad();
    Teleport(f, 250.7f);
    f.Frames(1);
    f.game().Collected("coins");
    // The fraction is dropped, not rounded: 250.7 counts as 250.
    EXPECT_EQ(f.game().distanceTraveled, 250);
    EXPECT_EQ(f.game().lastCoinPickedAt, 250);
}

TEST(GameManager, FirstRunStoresTutorialAndLifesOnce) {
    GameFixture::Setup first;
    first.returningPlayer = false;
    GameFixture f(first);
    f.Frames(1);
    run::GameManager& game = f.game();
    // The flag tells what the run found at its start, so it is false in the very run that stores
    // the tutorial as done.
    EXPECT_FALSE(game.tutorialShown);
    EXPECT_EQ(f->store->GetInt("tutorial"), 1);
    EXPECT_EQ(f->store->GetInt("lifes"), game.lifesForAd);
    EXPECT_EQ(game.lifesToAd, game.lifesForAd);
    ASSERT_GT(game.lifesForAd, 0);

    // The next run finds the tutorial done and leaves "lifes" alone.
    f->store->SetInt("lifes", 1);
    const int loads = f->scenes.loadCount();
    game.RestartGame();
    f.Frames(2);
    EXPECT_EQ(f->scenes.loadCount(), loads + 1);
    EXPECT_EQ(f->scenes.activeSceneName(), "Game");
    // The reload brings a new manager, so it is fetched again and the earlier reference is left
    // alone.
    run::GameManager& next = f.game();
    EXPECT_TRUE(next.tutorialShown);
    EXPECT_EQ(f->store->GetInt("lifes"), 1);
    EXPECT_EQ(next.lifesToAd, 1);
}

TEST(GameManager, BestDistanceIsStoredOnlyWhenBeaten) {
    struct Case {
        int stored;
        float driven;
        int expected;
    };
    // A stored -1 stands for no entry at all. Driving 320.9 against 320 is only a tie once the
    // fraction is dropped, while 319 is beaten.
    const Case cases[] = {{-1, 320.5f, 320}, {500, 320.5f, 500}, {320, 320.9f, 320}, {319, 320.2f, 320}};
    for (const Case& c : cases) {
        GameFixture::Setup s;
        // The case is captured by value, so the callback doesn't depend on the loop variable. It
        // fills the store before the game starts and reads it.
        s.profile = [c](platform::SettingsStore& store) {
            if (c.stored >= 0) store.SetInt("highscore", c.stored);
        };
        GameFixture f(s);
        f.Frames(1);
        f.ClearRoad();
        Teleport(f, c.driven);
        f.Frames(1);
        f.player().Dead();
        EXPECT_EQ(f->store->GetInt("highscore"), c.expected) << c.stored << " " << c.driven;
        // The manager keeps the record it loaded, even when the store has just received a better
        // one; with no entry it is 0.
        EXPECT_EQ(f.game().highscore, c.stored < 0 ? 0 : c.stored);
    }
}
