/*
 * Drives the end of a run through the fixture, from the crash to the dead screen, the coin offer,
 * the forced video, the tally and the buttons that leave the scene. The tests step the game with
 * RunUntil until a state shows, then compare the store, the UI and the counters. What has to exist
 * before the game starts goes in through the Setup hooks, while missions, ads and coins are
 * arranged on the fixture before Crash is called. A "level" key in the store is the sign that the
 * run has been saved.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextLabel.h"
#include "profile/LevelSystem.h"
#include "support/EndRunFixture.h"

using namespace lr;
using lr::platform::LocalAdService;
using lr::test::EndRunFixture;

namespace {

// A completed mission would send the player to "Quests Completed" and pay a reward during the
// save, so tests that look at something else clear the flags first.
void NoMissionCompleted(EndRunFixture& e) {
    for (auto& mission : e.global().activeMissions) mission.completed = false;
}

}  // namespace

TEST(DeadScreen, OffersToTripleTheCoinsAbove150OnlyWithTheServiceInitialised) {
    struct Case {
        int coins;
        bool initialised;
        bool offered;
    };
    // The limit itself gets no offer: 150 coins are not enough, 151 are. The third case has the
    // 151 coins but no initialised service, so the coins cannot be the reason the offer stays
    // away.
    for (const Case& c : {Case{150, true, false}, Case{151, true, true}, Case{151, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, initialised " << c.initialised);
        EndRunFixture e;
        NoMissionCompleted(e);
        e.InstallAds(c.initialised ? LocalAdService::Mode::Finish : LocalAdService::Mode::Off, c.initialised);
        e.CollectCoins(c.coins);
        e.Crash(400);
        // Ends on either outcome, since a case without an offer can only be recognised by its
        // save. With an offer, the alert has to be up by the time the key is seen, or the next
        // check fails.
        ASSERT_TRUE(e.RunUntil([&] { return e.alert().IsVisible() || e.store().HasKey("level"); }));
        EXPECT_EQ(e.alert().IsVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(e.alert().title->text(), "WOW! 151 COINS!");
            EXPECT_EQ(e.alert().description->text(), "Watch a video make them triple now!");
        }
    }
}

TEST(DeadScreen, WaitsOnTheOfferThenChoosesTheNextScreenAndSaves) {
    for (bool missionDone : {false, true}) {
        SCOPED_TRACE(missionDone ? "a mission completed" : "no mission completed");
        EndRunFixture e;
        e.CollectCoins(200);
        // Cleared after the coins are collected and before mission 0 is completed, so that
        // missionDone alone decides whether the crash happens with a completed mission.
        NoMissionCompleted(e);
        if (missionDone) e.Complete(0, 20, 80, missions::Rarity::Rare);
        e.Crash(400);
        ASSERT_TRUE(e.RunUntil([&] { return e.alert().IsVisible(); }));
        // The run is already saved while the offer is up, so closing the game then loses
        // nothing; the next screen waits for the offer.
        e.f.Seconds(3);
        EXPECT_TRUE(e.store().HasKey("level"));
        // False in both variants: the save has already replaced a completed mission in the active
        // list. The finished one is still found in tempMissions, which is checked further down.
        EXPECT_EQ(e.global().activeMissions[0].completed, false);
        EXPECT_TRUE(e.ScreenIs("Dead"));
        EXPECT_TRUE(e.alert().IsVisible());

        e.TapButton(*e.alert().object().FindInDescendants("Cancel")->Get<platform::ButtonView>());
        ASSERT_TRUE(e.RunUntil([&] { return !e.alert().IsVisible(); }, 5));
        e.f.Frames(2);
        EXPECT_TRUE(e.ScreenIs(missionDone ? "Quests Completed" : "Dead UI"))
            << e.screens().CurrentStateName();
        EXPECT_EQ(e.ui().tempMissions.size(), 3u);
        EXPECT_EQ(e.ui().tempMissions[0].completed, missionDone);
        // The dead screen's parts are up and the pause button gone.
        EXPECT_FALSE(e.ui().pauseButton->activeSelf());
        for (auto* part : {e.ui().deadButtonsGO, e.ui().gameOverTexts, e.ui().levelUI})
            EXPECT_TRUE(part->activeSelf());
    }
}

TEST(DeadScreen, BestDistanceOrNewHighscore) {
    struct Case {
        int best;
        int distance;
        const char* text;
        bool yellow;
    };
    // Equalling the old best is not a record: 1,500 m against 1,500 still reads BEST, and 1,501 m
    // is the first distance to change both text and colour. A best of 0 stands for a profile
    // without a highscore key, so the hook writes nothing for it.
    const Case cases[] = {
        {1500, 1499, "BEST: 1,500m", false},
        {1500, 1500, "BEST: 1,500m", false},
        {1500, 1501, "NEW HIGHSCORE! 1,501m", true},
        {0, 12345, "NEW HIGHSCORE! 12,345m", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lr::test::GameFixture::Setup setup;
        const int best = c.best;
        setup.profile = [best](platform::SettingsStore& s) {
            if (best > 0) s.SetInt("highscore", best);
        };
        EndRunFixture e(setup);
        NoMissionCompleted(e);
        e.InstallAds(LocalAdService::Mode::Finish);
        e.CollectCoins(200);
        e.Crash(c.distance);
        // Right from the first frame the texts show, while the coin offer is still up.
        ASSERT_TRUE(e.RunUntil([&] { return e.ui().gameOverTexts->activeInHierarchy(); }));
        EXPECT_EQ(e.HighScoreText(), c.text);
        ASSERT_TRUE(e.RunUntil([&] { return e.alert().IsVisible(); }));
        e.f.Seconds(1);
        EXPECT_EQ(e.HighScoreText(), c.text);
        e.TapButton(*e.alert().object().FindInDescendants("Cancel")->Get<platform::ButtonView>());
        ASSERT_TRUE(e.RunUntil([&] { return e.store().HasKey("level"); }));
        // The text has to keep the result of the comparison with the old best. Were it worked out
        // again from the stored highscore, a run of 1,501 m would equal the best and turn into a
        // BEST line.
        EXPECT_EQ(e.HighScoreText(), c.text);
        auto* label = e.ui().object().FindInDescendants("High Score")->Get<platform::TextLabel>();
        EXPECT_EQ(label->color == platform::Color(1, 1, 0, 1), c.yellow);
        EXPECT_EQ(e.store().GetInt("highscore"), std::max(c.best, c.distance));
    }
}

TEST(DeadScreen, LongRunsCountTowardsTheForcedVideoWhichRefillsWhateverItsResult) {
    struct Case {
        int distance;
        int resets;
        LocalAdService::Mode mode;
        int lifesAfter;  // -1: lifesForAd, -2: lifesForAd + 1
        bool video;
    };
    // Each case starts with one life. A 500 m run leaves it alone; from 501 m on the run costs
    // that life and brings the video, after which the count is the same for Finish, Skip and Fail.
    // Rank 2 ends one life higher than rank 0, and rank 3 is back at the plain lifesForAd.
    const Case cases[] = {
        {500, 0, LocalAdService::Mode::Finish, 1, false}, {501, 0, LocalAdService::Mode::Finish, -1, true},
        {600, 0, LocalAdService::Mode::Skip, -1, true},   {600, 0, LocalAdService::Mode::Fail, -1, true},
        {600, 2, LocalAdService::Mode::Finish, -2, true}, {600, 3, LocalAdService::Mode::Finish, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.distance << " m at rank " << c.resets << " mode " << static_cast<int>(c.mode));
        lr::test::GameFixture::Setup setup;
        setup.profile = [](platform::SettingsStore& s) { s.SetInt("lifes", 1); };
        const int resets = c.resets;
        setup.beforeGame = [resets](profile::GlobalController& g) { g.levelSystem.resets = resets; };
        EndRunFixture e(setup);
        NoMissionCompleted(e);
        LocalAdService& ads = e.InstallAds(c.mode);
        const int lifesForAd = e.game().lifesForAd;
        // With a lifesForAd of 1, a refill would look the same as the untouched life of the 500 m
        // case.
        ASSERT_GT(lifesForAd, 1);
        e.Crash(c.distance);
        // The lives are read only once the tally has begun, because a forced video comes before it
        // and its result changes the count.
        ASSERT_TRUE(e.RunUntil([&] { return e.game().expIncreasing; }));
        EXPECT_EQ(ads.shownCount(), c.video ? 1 : 0);
        const int expected = c.lifesAfter == -1   ? lifesForAd
                             : c.lifesAfter == -2 ? lifesForAd + 1
                                                  : c.lifesAfter;
        EXPECT_EQ(e.store().GetInt("lifes"), expected);
        EXPECT_EQ(ads.panel().results, c.video ? 1 : 0);
    }
}

TEST(DeadScreen, TheTalliesStartOnceAlthoughTheDeadScreenShowsAgain) {
    lr::test::GameFixture::Setup setup;
    setup.profile = [](platform::SettingsStore& s) { s.SetInt("lifes", 5); };
    EndRunFixture e(setup);
    NoMissionCompleted(e);
    e.Crash(600);
    ASSERT_TRUE(e.RunUntil([&] { return e.game().checkExpAndCoins; }));
    EXPECT_EQ(e.store().GetInt("lifes"), 4);
    // The 600 m run has taken one life, 5 to 4. If these calls started the tallies again, the
    // count could drop to 3 and then 2.
    e.ui().DeadScreenShown();
    e.ui().DeadScreenShown();
    e.f.Frames(2);
    EXPECT_EQ(e.store().GetInt("lifes"), 4);
}

TEST(DeadScreen, ButtonsWorkOnlyOnceTheTallyIsOverAndLeaveTheRun) {
    struct Case {
        const char* button;
        int scene;
    };
    for (const Case& c : {Case{"Restart", 1}, Case{"Menu", 0}, Case{"Garage", 2}}) {
        SCOPED_TRACE(c.button);
        EndRunFixture e;
        NoMissionCompleted(e);
        e.Crash(250);
        ASSERT_TRUE(e.RunUntil([&] { return e.ScreenIs("Dead UI"); }));
        auto* object = e.ui().deadButtonsGO->Find(c.button);
        ASSERT_NE(object, nullptr);
        auto& button = *object->Get<platform::ButtonView>();
        // Counting loads is what shows that a tap worked: Restart ends in scene 1, the run's own
        // scene, so the index alone would not reveal a reload.
        const int loadsBefore = e.f->scenes.loadCount();
        EXPECT_FALSE(button.interactable);
        e.TapButton(button);
        e.f.Frames(2);
        EXPECT_EQ(e.f->scenes.loadCount(), loadsBefore);

        ASSERT_TRUE(e.RunUntil([&] { return button.interactable; }));
        // The label has to be fully opaque by the time the button accepts taps.
        EXPECT_EQ(object->GetInChildren<platform::TextLabel>()->color.a, 1.0f);
        e.TapButton(button);
        ASSERT_TRUE(e.RunUntil([&] { return e.f->scenes.loadCount() > loadsBefore; }, 5));
        EXPECT_EQ(e.f->scenes.activeSceneIndex(), c.scene);
    }
}

TEST(DeadScreen, AVideoResultAfterTheRunSceneHasGoneIsDropped) {
    lr::test::GameFixture::Setup setup;
    // A refill in the cases above never gives a negative count, so -4 survives only if ReloadLifes
    // has not run.
    setup.profile = [](platform::SettingsStore& s) { s.SetInt("lifes", -4); };
    EndRunFixture e(setup);
    e.InstallAds(LocalAdService::Mode::Finish);
    e.game().ShowVideo("video", &run::GameManager::ReloadLifes);
    e.f->scenes.LoadScene(0);
    e.f.Frames(2);
    ASSERT_EQ(e.f->scenes.activeSceneIndex(), 0);
    // Leaves time for the video's result to arrive after its GameManager's scene has been
    // replaced. It must neither touch the lives nor log an error.
    e.f.Seconds(4);
    EXPECT_EQ(e.store().GetInt("lifes"), -4);
    EXPECT_EQ(e.f->log.Count(platform::LogLevel::Error), 0);
}

TEST(DeadScreen, APauseTapJustAfterTheCrashChangesNothing) {
    EndRunFixture e;
    NoMissionCompleted(e);
    platform::SceneObject& pause = *e.ui().pauseButton;
    // Taken before the crash, while the button is still active. The touch is later sent to this
    // point through the raw input instead of TapButton, as a finger already on its way would do.
    const glm::vec2 pauseAt = pause.Get<platform::LayoutRect>()->screenRect().center();
    const int levelBefore = e.global().levelSystem.level;
    const int experienceBefore = e.global().levelSystem.experience;
    e.Crash(900);
    // Gone with the crash, not only once the dead screen is up.
    EXPECT_FALSE(pause.activeInHierarchy());
    e.f.Seconds(0.15);
    e.f->input.PressTouch(3, pauseAt);
    e.f.Frames(1);
    e.f->input.ReleaseTouch(3);
    e.f.Frames(1);
    // And a call that still reaches it (a stale binding) does not stop the clock either.
    e.game().Pause();
    EXPECT_EQ(e.f->time.timeScale, 1.0f);
    EXPECT_FALSE(e.ui().animator->GetBool("Paused"));

    ASSERT_TRUE(e.RunUntil([&] { return e.game().expIncreasing; }, 10)) << "the tally runs";
    auto& restart = *e.ui().deadButtonsGO->Find("Restart")->Get<platform::ButtonView>();
    // The live level system catches up with the stored one during the tally, so the two can be
    // compared only after the buttons have been released.
    ASSERT_TRUE(e.RunUntil([&] { return restart.interactable; }, 20));
    // The run was credited: 900 m of experience is in the store and in the level system.
    const profile::LevelSystem stored(e.store().GetInt("level"), e.store().GetInt("experience"),
                                      e.store().GetInt("Resets"));
    // Experience starts over when a level is gained, so the stored number may be lower than
    // before. Either the level rose, or the same level holds at least 900 more.
    EXPECT_TRUE(stored.level > levelBefore || stored.experience >= experienceBefore + 900);
    EXPECT_EQ(e.global().levelSystem.level, stored.level);
    EXPECT_EQ(e.global().levelSystem.experience, stored.experience);
    const int loadsBefore = e.f->scenes.loadCount();
    e.TapButton(restart);
    ASSERT_TRUE(e.RunUntil([&] { return e.f->scenes.loadCount() > loadsBefore; }, 5));
    EXPECT_EQ(e.f->scenes.activeSceneIndex(), 1);
}
