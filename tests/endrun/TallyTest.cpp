/*
 * Plays the end of a run frame by frame and checks how experience, coins and mission rewards are
 * counted up on screen. Some tests set the GameManager's counters and start a single routine by
 * hand, while others crash a run and follow the whole sequence through ads, notices, quest screens
 * and rank-up. The balance and the level are stored before the counting has caught up, so several
 * tests compare the shown numbers with the store at the end. The waits come in pairs: a fixed time
 * in which nothing may happen yet, then a short limit in which it must.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "menu/AnimatedNumber.h"
#include "missions/MissionUI.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/LevelSystem.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::platform::LocalAdService;
using lr::test::EndRunFixture;

namespace {

// Call this before the crash, so that the end of the run goes to the tally without stopping at the
// quest screens.
void NoMissionCompleted(EndRunFixture& e) {
    for (auto& mission : e.global().activeMissions) mission.completed = false;
}

// The values are captured by copy because the hook runs when the fixture is built, after this
// function has returned.
lr::test::GameFixture::Setup AtLevel(int level, int experience, int resets) {
    lr::test::GameFixture::Setup setup;
    setup.beforeGame = [=](profile::GlobalController& g) {
        g.levelSystem = profile::LevelSystem(level, experience, resets);
        // The fresh LevelSystem does not carry over the image pointer of the one it replaces, so
        // it is set again to the controller's own images.
        g.levelSystem.resetImages = &g.resetImages;
    };
    return setup;
}

}  // namespace

// The step depends on how much is waiting: 5000 still ticks by 20 and 5001 by 60, while fast
// forward gives 250 for the same 5000.
TEST(ExperienceTally, TicksBy20Or60AndBy250OnceFastForwarded) {
    struct Case {
        int experience;
        bool fastForward;
        int tick;
    };
    for (const Case& c : {Case{5000, false, 20}, Case{5001, false, 60}, Case{5000, true, 250}}) {
        SCOPED_TRACE(testing::Message() << c.experience << (c.fastForward ? " fast" : ""));
        EndRunFixture e(AtLevel(1, 0, 0));
        run::GameManager& game = e.game();
        game.newExperience = c.experience;
        game.expFastForward = c.fastForward;
        game.StartRoutine(game.CheckExperience());
        e.f.Seconds(0.9);
        EXPECT_FALSE(game.expIncreasing);
        EXPECT_EQ(e.global().levelSystem.experience, 0);
        // The wait stops on the very frame the tally starts, and that frame has already added one
        // tick. One more frame makes two: 40, 120 or 500, all below the 800 that level 1 needs, so
        // no level-up disturbs the sums.
        ASSERT_TRUE(e.RunUntil([&] { return game.expIncreasing; }, 1));
        EXPECT_EQ(e.global().levelSystem.experience, c.tick);
        e.f.Frames(1);
        EXPECT_EQ(e.global().levelSystem.experience, 2 * c.tick);
        EXPECT_EQ(game.newExperience, c.experience - 2 * c.tick);
        EXPECT_EQ(game.experienceBarText->text(), fmt::format("{} / 800", 2 * c.tick));
    }
}

// With nothing to add the routine still holds the buttons for about a second: they are locked at
// 0.95 s and usable by 1.05 s.
TEST(ExperienceTally, NothingToAddMakesTheButtonsUsableAfterASecond) {
    EndRunFixture e;
    run::GameManager& game = e.game();
    game.newExperience = 0;
    game.StartRoutine(game.CheckExperience());
    e.f.Seconds(0.95);
    EXPECT_FALSE(e.ui().deadButtons.front()->interactable);
    e.f.Seconds(0.1);
    for (auto* button : e.ui().deadButtons) EXPECT_TRUE(button->interactable);
}

// The fast-forward step grows with the amount: 599 coins move by 3, 600 by 6 and 1000 by 8. Once
// fewer than a step remain they move singly, so 599 takes 199 frames of 3 and then two of 1, and a
// run of 2 coins never takes a full step.
TEST(CoinTally, MovesOneCoinPerFrameOrTheFastForwardStepUntilFewerRemain) {
    struct Case {
        int coins;
        int step;
    };
    for (const Case& c : {Case{599, 3}, Case{600, 6}, Case{1000, 8}, Case{2, 3}}) {
        SCOPED_TRACE(c.coins);
        EndRunFixture e;
        run::GameManager& game = e.game();
        game.coinsCollected = c.coins;
        game.oldCoins = 1000;
        game.expFastForward = true;
        game.StartRoutine(game.CoinsCollected());
        e.f.Seconds(1.95);
        EXPECT_EQ(game.tempCoins, 0);
        ASSERT_TRUE(e.RunUntil([&] { return game.tempCoins > 0 || game.newCoinText->text().empty(); }, 1));
        int left = c.coins;
        while (!game.newCoinText->text().empty()) {
            // Here left is still the amount before the current frame and tempCoins the amount
            // after it, so their difference is what this frame moved.
            const int expected = left >= c.step ? c.step : 1;
            ASSERT_EQ(left - game.tempCoins, expected) << "with " << left << " left";
            left = game.tempCoins;
            // Coins only change sides, so the two labels always add up to 1000 plus the run's
            // coins. With 1000 collected, the first frame shows 1,008 and 992 in value.
            EXPECT_EQ(game.oldCoinText->text(), platform::GroupedNumber(1000 + c.coins - left));
            EXPECT_EQ(game.newCoinText->text(), platform::GroupedNumber(left));
            e.f.Frames(1);
        }
        // The label shows zero for one frame before it is cleared. Clearing it on the frame of the
        // last coin would end the loop with one coin still in left.
        EXPECT_EQ(left, 0);
        EXPECT_EQ(game.oldCoinText->text(), platform::GroupedNumber(1000 + c.coins));
    }
}

TEST(ExperienceTally, ALevelUpWithNewCarsWaitsOnTheNotice) {
    // Level 1 needs 800 experience, so starting at 790 the first tick of 20 already reaches level
    // 2, with most of the 100 still to be counted.
    EndRunFixture e(AtLevel(1, 790, 0));
    auto& cars = e.global().cars;
    ASSERT_GE(cars.size(), 3u);
    // Moving every car out of reach first leaves only those set below to unlock at level 2,
    // whatever the catalogue says.
    for (auto& car : cars) car.requiredLevel = 50;
    cars[0].name = "Alpha";
    cars[0].acquired = false;
    cars[2].name = "Gamma";
    cars[2].acquired = false;
    for (auto* car : {&cars[0], &cars[2]}) {
        car->requiredLevel = 2;
        car->requiredReset = 0;
    }
    cars[1].requiredLevel = 2;
    cars[1].acquired = true;  // owned already: not news
    run::GameManager& game = e.game();
    game.newExperience = 100;
    game.StartRoutine(game.CheckExperience());
    ASSERT_TRUE(e.RunUntil([&] { return e.alert().IsVisible(); }, 3));
    EXPECT_EQ(e.global().levelSystem.level, 2);
    EXPECT_EQ(e.alert().title->text(), "NEW CARS!");
    EXPECT_EQ(e.alert().description->text(),
              "You can now buy the Alpha and the Gamma. Head over to the garage!");
    EXPECT_FALSE(e.alert().object().FindInDescendants("Cancel")->activeSelf());
    // The rest of the experience must not move while the notice is open. It drains only after the
    // confirm button is tapped.
    const int left = game.newExperience;
    e.f.Seconds(2);
    EXPECT_EQ(game.newExperience, left);

    e.f.Seconds(0.5);  // the alert has come in
    e.TapButton(*e.alert().confirmButton);
    ASSERT_TRUE(e.RunUntil([&] { return game.newExperience == 0; }, 5));
    EXPECT_FALSE(e.alert().IsVisible());
}

// The rank-up pauses the tally twice: while its screen is open, and for about two seconds after it
// closes. The amount still to be counted must be the same throughout.
TEST(ExperienceTally, ARankUpHoldsTheTallyUntilTheRankUpScreenCloses) {
    const int span = profile::LevelSystem::GetTotalLevelExperience(99);
    EndRunFixture e(AtLevel(99, span - 10, 0));
    NoMissionCompleted(e);
    run::GameManager& game = e.game();
    // A bonus of 0.05 on top of no earlier bonus makes both figures in the unlock text below read
    // +5.00%.
    game.rankExpBonusModifier = 0.05f;
    game.additionalExperience = 0;
    e.Crash(300);
    ASSERT_TRUE(e.RunUntil([&] { return e.global().levelSystem.resets == 1; }));
    EXPECT_EQ(e.store().GetInt("Resets"), 1);  // saved before the tally got there
    EXPECT_EQ(game.level->text(), "1");
    // Rank 1 brings cars of its own: the notice comes first.
    e.f.Frames(2);
    if (e.alert().IsVisible()) {
        EXPECT_EQ(e.alert().title->text(), "NEW CARS!");
        e.f.Seconds(0.5);
        e.TapButton(*e.alert().confirmButton);
        ASSERT_TRUE(e.RunUntil([&] { return !e.alert().IsVisible(); }, 1));
    }
    // The screen may not open during these 2.8 seconds and must be open within the 0.3 that
    // follow.
    e.f.Seconds(2.8);
    EXPECT_FALSE(e.ui().rankUp->activeSelf());
    ASSERT_TRUE(e.RunUntil([&] { return game.isRankingUp; }, 0.3));
    EXPECT_TRUE(e.ui().rankUp->activeSelf());
    // Something must be left to count, or the later checks that the tally is held would pass with
    // nothing to hold.
    const int held = game.newExperience;
    EXPECT_GT(held, 0);

    auto* next = e.ui().rankUpNextButton;
    ASSERT_TRUE(e.RunUntil([&] { return next->object().activeInHierarchy(); }, 3));
    EXPECT_EQ(e.ui().currentRank->text(), "RANK 1");
    EXPECT_EQ(e.ui().rankUpUnlocks->text(), "<color=#0f0>+5.00%</color> bonus experience. (total: +5.00%)\n" +
                                                e.global().levelSystem.GetCurrentResetUnlocks());
    e.f.Seconds(3);
    EXPECT_EQ(game.newExperience, held);
    EXPECT_TRUE(game.isRankingUp);

    // Fast forward is switched on during the pause to show that it does not shorten it, and that
    // it is off again when the tally resumes.
    game.expFastForward = true;
    e.f.Seconds(0.5);
    e.TapButton(*next);
    EXPECT_FALSE(e.ui().rankUp->activeSelf());
    e.f.Seconds(1.9);
    EXPECT_TRUE(game.isRankingUp);
    EXPECT_EQ(game.newExperience, held);
    ASSERT_TRUE(e.RunUntil([&] { return !game.isRankingUp; }, 0.3));
    EXPECT_FALSE(game.expFastForward);
    ASSERT_TRUE(e.RunUntil([&] { return game.newExperience == 0; }, 10));
    // The stored level and experience were written ahead of the tally, so the counted ones must
    // arrive at exactly the same values.
    EXPECT_EQ(e.global().levelSystem.experience, e.store().GetInt("experience"));
    EXPECT_EQ(e.global().levelSystem.level, e.store().GetInt("level"));
}

// Only a finished video triples the 151 coins, to 453. A skipped or failed one leaves them as they
// were, and only the failure logs an error.
TEST(CoinTripling, TheVideosResultDecidesTheCoinsAndTheEffectPlaysAnyway) {
    struct Case {
        LocalAdService::Mode mode;
        int coinsAfter;
        bool errorLogged;
    };
    for (const Case& c :
         {Case{LocalAdService::Mode::Finish, 453, false}, Case{LocalAdService::Mode::Skip, 151, false},
          Case{LocalAdService::Mode::Fail, 151, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        lr::test::GameFixture::Setup setup;
        setup.profile = [](platform::SettingsStore& s) { s.SetInt("lifes", 5); };  // no forced video
        EndRunFixture e(setup);
        LocalAdService& ads = e.InstallAds(c.mode);
        const int before = e.global().coins;
        e.CollectCoins(151);
        NoMissionCompleted(e);
        e.Crash(400);
        ASSERT_TRUE(e.RunUntil([&] { return e.alert().IsVisible(); }));
        e.f.Seconds(0.5);
        // A second tap before the video comes up asks for no second video.
        e.alert().confirmButton->Click();
        e.alert().confirmButton->Click();
        e.f.Frames(1);
        EXPECT_EQ(ads.shownCount(), 1);
        ASSERT_TRUE(e.RunUntil([&] { return !e.alert().IsVisible(); }, 5));
        run::GameManager& game = e.game();
        EXPECT_EQ(game.coinsCollected, c.coinsAfter);
        // The balance grows by the final amount once: after a finished video it is 453 above the
        // start, not 151 and 453 together.
        EXPECT_EQ(e.global().coins, before + c.coinsAfter);
        EXPECT_EQ(e.store().GetInt("coins"), before + c.coinsAfter);
        EXPECT_EQ(e.f->log.Count(platform::LogLevel::Error, "The ad failed to be shown."),
                  c.errorLogged ? 1 : 0);

        // The effect is timed from the closing of the alert and starts within 0.55 s, for a
        // skipped or failed video too.
        EXPECT_FALSE(game.doubleCoinsParticles->object().activeSelf());
        e.f.Seconds(0.55);
        EXPECT_TRUE(game.doubleCoinsParticles->object().activeSelf());
        EXPECT_EQ(game.newCoinText->text(), platform::GroupedNumber(c.coinsAfter));
        // The save counted the coins the video left.
        ASSERT_TRUE(e.RunUntil([&] { return game.checkExpAndCoins; }, 5));
        // The expected result is worked out on a separate level system starting from nothing: 400
        // for the distance, plus the coins left after the video times expPerCoins.
        profile::LevelSystem expected(1, 0, 0);
        expected.AddExperience(400 + c.coinsAfter * game.expPerCoins);
        EXPECT_EQ(e.store().GetInt("level"), expected.level);
        EXPECT_EQ(e.store().GetInt("experience"), expected.experience);
    }
}

TEST(CoinTally, TheShownBalanceEndsOnTheStoredOne) {
    for (bool missions : {false, true}) {
        SCOPED_TRACE(missions ? "with mission rewards" : "without");
        EndRunFixture e;
        e.InstallAds(LocalAdService::Mode::Finish);
        e.CollectCoins(40);
        NoMissionCompleted(e);
        if (missions) {
            e.Complete(0, 70, 10, missions::Rarity::Common);
            e.Complete(2, 5, 10, missions::Rarity::Legendary);
        }
        e.Crash(200);
        run::GameManager& game = e.game();
        // Either the tally has begun or the quest list is up, depending on the case. The list
        // holds the tally back until it is touched.
        ASSERT_TRUE(e.RunUntil([&] { return game.checkExpAndCoins || e.ScreenIs("Updated Quests"); }));
        if (missions) {
            ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Updated Quests"); }));
            e.TouchScreen();
        }
        // An emptied label marks the end of the coin tally, so the shown balance is final here and
        // can be compared with the store.
        ASSERT_TRUE(e.RunUntil([&] { return game.checkExpAndCoins && game.newCoinText->text().empty(); }));
        EXPECT_EQ(game.oldCoinText->text(), platform::GroupedNumber(e.store().GetInt("coins")));
        EXPECT_EQ(e.store().GetInt("coins"), e.global().coins);
    }
}

TEST(MissionResults, RewardsFlyToTheirCountersThenTheNewListWaitsForATouch) {
    EndRunFixture e;
    NoMissionCompleted(e);
    e.Complete(1, 20, 80, missions::Rarity::Rare);
    e.Crash(200);
    run::UIManager& ui = e.ui();
    ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Quests Completed"); }));
    // The particles are made with the screens, three for each mission, in the layer they fly
    // in; those flying are active.
    ASSERT_NE(ui.rewardFlights, nullptr);
    auto particles = [&](bool flying) {
        int n = 0;
        for (const auto& child : ui.rewardFlights->Children())
            n += child->name == "Reward Particle" && (!flying || child->activeSelf()) ? 1 : 0;
        return n;
    };
    // Counting the inactive particles as well gives the size of the whole set, which must be the
    // same after the flights: landed particles are switched off, not destroyed.
    const int made = particles(false);
    EXPECT_EQ(made, 3 * static_cast<int>(e.global().activeMissions.size()));
    // One particle is in flight as the screen opens and another joins within each 0.2 s, until the
    // single completed mission has its three.
    EXPECT_EQ(particles(true), 1);
    e.f.Seconds(0.2);
    EXPECT_EQ(particles(true), 2);
    e.f.Seconds(0.2);
    EXPECT_EQ(particles(true), 3);

    ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Updated Quests"); }, 10));
    // The counters end on the rewards of the one completed mission: 3 points, with the 20 coins
    // and 80 experience given to Complete above.
    EXPECT_FLOAT_EQ(ui.missionsPointsReward->desiredNumber, 3);
    EXPECT_FLOAT_EQ(ui.missionsCoinsReward->desiredNumber, 20);
    EXPECT_FLOAT_EQ(ui.missionsExpReward->desiredNumber, 80);
    EXPECT_EQ(particles(true), 0);  // landed and put away
    EXPECT_EQ(particles(false), made);
    EXPECT_EQ(ui.updatedMissionsContainer->ChildCount(), 3u);
    // Each active mission must now point at its row in the updated list, in the same order.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(e.global().activeMissions[i].missionUI,
                  ui.updatedMissionsContainer->Child(i)->Get<missions::MissionUI>());
    // The list does not close by itself: after three seconds it is still up and the tally has not
    // begun, and one touch starts both changes.
    e.f.Seconds(3);
    EXPECT_TRUE(e.ScreenIs("Updated Quests"));
    EXPECT_FALSE(e.game().checkExpAndCoins);
    e.TouchScreen();
    e.f.Frames(2);
    EXPECT_TRUE(e.ScreenIs("Dead UI"));
    EXPECT_TRUE(e.game().checkExpAndCoins);
}

// Without a rank the badge is fully transparent and the level and slider take up its room. From
// rank 1 on it is opaque and the anchors move right to fit it, with the same layout at rank 4 as
// at rank 1.
TEST(RankBadge, FollowsTheRank) {
    struct Case {
        int resets;
        float containerMax, levelMin, sliderMin, alpha;
    };
    for (const Case& c : {Case{0, 0.15f, 0.0f, 0.15f, 0.0f}, Case{1, 0.3f, 0.5f, 0.3f, 1.0f},
                          Case{4, 0.3f, 0.5f, 0.3f, 1.0f}}) {
        SCOPED_TRACE(c.resets);
        EndRunFixture e(AtLevel(5, 0, c.resets));
        run::GameManager& game = e.game();
        EXPECT_FLOAT_EQ(game.levelContainerRect->anchorMax.x, c.containerMax);
        EXPECT_FLOAT_EQ(game.levelRect->anchorMin.x, c.levelMin);
        EXPECT_FLOAT_EQ(game.sliderRect->anchorMin.x, c.sliderMin);
        EXPECT_FLOAT_EQ(game.resetLevel->color.a, c.alpha);
        EXPECT_EQ(game.resetLevel->sprite, *e.global().levelSystem.GetResetSprite(0));
    }
}
