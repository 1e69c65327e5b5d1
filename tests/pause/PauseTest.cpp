/*
 * Drives the run's pause toggle, the settings switches and the first-run tutorial through a played
 * run, and checks what the player would see, hear and find stored. The tests build a
 * RunOverlayFixture, let some driving time pass, act through the manager, a button or raw touch
 * input, and then read the time scale, the animator's Paused flag, the sounds and the settings
 * store. A time scale of 0 marks both a paused run and the tutorial's wait, so the fixture's
 * seconds go on counting in real time while the game stands still. Table cases get a fixture of
 * their own, so no stored key or playing sound carries over to the next.
 */
#include <gtest/gtest.h>

#include "RunOverlayFixture.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/InputManager.h"
#include "run/Player.h"

namespace lr {
namespace {

using test::RunOverlayFixture;

// A run well under way: past the first seconds, nothing on the road to crash into.
void DriveAWhile(RunOverlayFixture& f, double seconds = 3) {
    // The road is cleared before the long stretch, not after it: a crash on the way would end the
    // run, and a run that has ended is no longer paused by going to the background. The default of
    // 3 seconds also lies past the two-second mark that guards that pause.
    f.game.Frames(1);
    f.game.ClearRoad();
    f.game.Seconds(seconds);
}

// One method does both directions, and the time scale tells which way it goes: 1 becomes 0 with
// the Cancel sound, 0 becomes 1 with Confirm. The sounds are checked before another frame runs, so
// a one-shot cannot have ended yet.
TEST(Pause, PausingTwiceInARowResumesTheRun) {
    RunOverlayFixture f;
    DriveAWhile(f);
    auto& game = f.manager();

    game.Pause();
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
    EXPECT_TRUE(f.ui->animator->GetBool("Paused"));
    EXPECT_GT(f.Sound("Cancel").oneShotsPlaying(), 0);
    // Read after the pause, so one value serves twice: the car must still be at exactly this z a
    // real second later, and beyond it a second after the resume.
    const float z = f.game.player().transform().position().z;
    f.game.Seconds(1);
    EXPECT_TRUE(f.PauseScreenShown()) << "the pause screen comes up on real time";
    EXPECT_EQ(f.game.player().transform().position().z, z) << "nothing moves while paused";

    game.Pause();
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
    EXPECT_FALSE(f.ui->animator->GetBool("Paused"));
    EXPECT_GT(f.Sound("Confirm").oneShotsPlaying(), 0);
    f.game.Seconds(1);
    EXPECT_FALSE(f.PauseScreenShown());
    EXPECT_GT(f.game.player().transform().position().z, z);
}

// Only 1 and 0 are states the toggle answers to. At 0.5 the call changes neither the scale nor the
// Paused flag, so a slowed run is not mistaken for a running or a paused one.
TEST(Pause, OtherTimeScalesAreLeftAlone) {
    RunOverlayFixture f;
    DriveAWhile(f);
    f.world().time.timeScale = 0.5f;
    f.manager().Pause();
    EXPECT_EQ(f.world().time.timeScale, 0.5f);
    EXPECT_FALSE(f.ui->animator->GetBool("Paused"));
}

// The pause screen needs its second of real time before its buttons are looked up. The Music
// button writes 0 because a missing key counts as on, and it leaves the run paused until Resume is
// clicked.
TEST(Pause, ThePauseButtonPausesAndThePauseScreensButtonsSwitchAndResume) {
    RunOverlayFixture f;
    DriveAWhile(f);
    f.ui->pauseButton->Get<platform::ButtonView>()->Click();
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
    f.game.Seconds(1);
    ASSERT_TRUE(f.PauseScreenShown());
    f.PauseScreen().Find("Controls/Settings/Music")->Get<platform::ButtonView>()->Click();
    EXPECT_EQ(f.store().GetInt("music"), 0);
    f.PauseScreen().Find("Controls/Resume")->Get<platform::ButtonView>()->Click();
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
}

TEST(Pause, GoingToTheBackgroundPausesOnlyARunningRunPastItsFirstTwoSeconds) {
    struct Case {
        const char* what;
        double secondsDriven;
        bool crashed;
        bool pausedBefore;
        float timeScaleAfter;
    };
    // In the second row 1.5 s and the one frame before it stay under two seconds, so the scale
    // remains 1. The last row starts paused and must stay at 0: coming back must not act as a
    // second press of the toggle.
    const Case cases[] = {
        {"a running run", 3, false, false, 0},
        {"within the first two seconds", 1.5, false, false, 1},
        {"after the crash", 3, true, false, 1},
        {"coming back to a paused run", 3, false, true, 0},
    };
    for (const Case& c : cases) {
        RunOverlayFixture f;
        DriveAWhile(f, c.secondsDriven);
        if (c.crashed) f.game.player().Dead();
        if (c.pausedBefore) f.manager().Pause();
        // True tells the game it goes to the background, false that it comes back, so only the row
        // that is already paused sends the return.
        f.world().SendApplicationPause(!c.pausedBefore);
        EXPECT_EQ(f.world().time.timeScale, c.timeScaleAfter) << c.what;
    }
}

TEST(Pause, ScreenFitsThePortraitCanvasAroundTheMissionsList) {
    RunOverlayFixture f;
    DriveAWhile(f);
    f.manager().Pause();
    f.game.Seconds(1);
    ASSERT_TRUE(f.PauseScreenShown());
    const platform::UiRect canvas{{0, 0}, {1080, 1920}};
    const platform::UiRect missions = f.ui->missionsContainer->Get<platform::LayoutRect>()->rect();
    const platform::UiRect controls = f.PauseScreen().Find("Controls")->Get<platform::LayoutRect>()->rect();
    // The intersection equals the controls' own rectangle only when that lies wholly inside the
    // canvas; a side sticking out would be cut off and the two would differ.
    EXPECT_EQ(controls.Intersect(canvas), controls) << "on the canvas";
    EXPECT_TRUE(controls.Intersect(missions).empty()) << "the mission rows stay in sight";
}

// A missing key counts as on, so the first toggle has to write 0 rather than 1. The starting
// assertion on HasKey keeps that case honest, as a key already stored would make the first toggle
// mean something else.
TEST(Settings, FirstToggleOfEachSwitchTurnsItOffAndTheSecondBackOn) {
    struct Case {
        const char* key;
        void (run::GameManager::*toggle)();
        std::string offSound;  // empty: turning it off is silent
    };
    const Case cases[] = {
        {"music", &run::GameManager::ToggleMusic, "Cancel"},
        {"sounds", &run::GameManager::ToggleSounds, ""},
        {"vibrate", &run::GameManager::ToggleVibration, "Cancel"},
        {"swipe", &run::GameManager::ToggleMovement, "Confirm"},
    };
    for (const Case& c : cases) {
        RunOverlayFixture f;
        DriveAWhile(f, 0.5);
        auto& game = f.manager();
        ASSERT_FALSE(f.store().HasKey(c.key)) << c.key;

        (game.*c.toggle)();
        EXPECT_EQ(f.store().GetInt(c.key), 0) << c.key;
        EXPECT_EQ(f.Sound("Cancel").isMainVoicePlaying(), c.offSound == "Cancel") << c.key;
        EXPECT_EQ(f.Sound("Confirm").isMainVoicePlaying(), c.offSound == "Confirm") << c.key;
        // Both voices are silenced between the toggles. Otherwise the Confirm that the swipe
        // switch plays on its first toggle could still be sounding and would pass for the sound of
        // the second.
        f.Sound("Cancel").Stop();
        f.Sound("Confirm").Stop();

        // The counter runs on over the whole run, so only the difference across the second toggle
        // counts: 1 for the vibrate switch, 0 for the other three. The key is compared as a
        // string_view to compare its characters, not two pointers.
        const int vibrations = f.world().app.vibrations();
        (game.*c.toggle)();
        EXPECT_EQ(f.store().GetInt(c.key), 1) << c.key;
        EXPECT_TRUE(f.Sound("Confirm").isMainVoicePlaying()) << c.key << " turned on";
        EXPECT_EQ(f.world().app.vibrations() - vibrations, std::string_view(c.key) == "vibrate" ? 1 : 0)
            << c.key;
    }
}

// The car reads the CONTROLS switch only when it changes, and the change applies at once.
TEST(Settings, TheControlsSwitchAppliesToTheNextLaneChange) {
    RunOverlayFixture f;
    DriveAWhile(f, 0.5);
    auto& input = f.game.input();
    auto& w = f.world();
    // At three quarters of the width the finger is in the right half. It stays down through both
    // toggles, so the same touch reads as nothing when swiping and as Right when tapping, without
    // a frame in between.
    w.input.PressTouch(0, {w.input.screenWidth * 0.75f, w.input.screenHeight * 0.25f});
    f.game.Frames(1);
    EXPECT_EQ(input.TakeMovement(), run::MovementDirection::None) << "swiping: a finger held still";
    f.manager().ToggleMovement();
    EXPECT_EQ(input.TakeMovement(), run::MovementDirection::Right) << "tapping: the right half";
    f.manager().ToggleMovement();
    EXPECT_EQ(input.TakeMovement(), run::MovementDirection::None);
    w.input.ReleaseTouch(0);
}

TEST(Settings, MusicAndSoundSwitchesMuteTheirSources) {
    RunOverlayFixture f;
    DriveAWhile(f, 0.5);
    auto& audio = *f.game.global().audioManager;
    // Returns how many sources of one kind are muted and how many there are, so equal numbers mean
    // that the whole kind is muted. Sounds without a source are left out of both counts.
    auto mutedSources = [&](bool music) {
        int muted = 0, all = 0;
        for (const auto& sound : audio.sounds) {
            if (sound.isMusic != music || !sound.source) continue;
            ++all;
            muted += sound.source->mute ? 1 : 0;
        }
        return std::pair{muted, all};
    };
    // The switches go off one after the other, so the check in between shows that music does not
    // take the effects with it. Both are then turned on again to see that no source stays muted.
    f.manager().ToggleMusic();
    EXPECT_EQ(mutedSources(true).first, mutedSources(true).second);
    EXPECT_EQ(mutedSources(false).first, 0) << "effects stay on";
    f.manager().ToggleSounds();
    EXPECT_EQ(mutedSources(false).first, mutedSources(false).second);
    f.manager().ToggleMusic();
    f.manager().ToggleSounds();
    EXPECT_EQ(mutedSources(true).first, 0);
    EXPECT_EQ(mutedSources(false).first, 0);
}

TEST(Settings, PauseScreenShowsTheStoredSettings) {
    struct Case {
        const char* what;
        // Fills the settings store for the fixture. The first row leaves it empty, so no key
        // exists and the switches show as on.
        std::function<void(platform::SettingsStore&)> profile;
        bool music, sounds, vibrate;
        const char* movement;
    };
    const Case cases[] = {
        {"first launch: no keys", {}, true, true, true, "SWIPE"},
        {"all switched off",
         [](platform::SettingsStore& s) {
             for (const char* k : {"music", "sounds", "vibrate", "swipe"}) s.SetInt(k, 0);
         },
         false, false, false, "TAP"},
        {"values other than 1 are off",
         [](platform::SettingsStore& s) {
             // Only an exact 1 is on: sounds at 2 and vibrate at -1 both show as off. A missing
             // key is the one other way to be on, as the first row has it.
             s.SetInt("music", 1);
             s.SetInt("sounds", 2);
             s.SetInt("vibrate", -1);
             s.SetInt("swipe", 1);
         },
         true, false, false, "SWIPE"},
    };
    for (const Case& c : cases) {
        RunOverlayFixture f(false, c.profile);
        DriveAWhile(f, 0.5);
        auto& game = f.manager();
        game.Pause();
        auto colour = [&](bool on) { return on ? game.enabledTextColor : game.disabledTextColor; };
        // If the two colours were the same, the comparisons below would hold for a switch in
        // either state.
        ASSERT_NE(game.enabledTextColor, game.disabledTextColor);
        EXPECT_EQ(game.musicUIImage->color, colour(c.music)) << c.what;
        EXPECT_EQ(game.soundsUIImage->color, colour(c.sounds)) << c.what;
        EXPECT_EQ(game.vibrateUIImage->color, colour(c.vibrate)) << c.what;
        EXPECT_EQ(game.movementUIText->text(), c.movement) << c.what;
    }
}

TEST(Tutorial, FirstRunHoldsTimeUntilThePlayerTouchesTheScreen) {
    RunOverlayFixture f(true);
    f.game.Frames(1);
    EXPECT_TRUE(f.ui->tutorial->activeSelf()) << "shown from the run start";
    // The key is written when the tutorial appears, not when it ends, so it is stored before the
    // player has touched anything.
    EXPECT_EQ(f.store().GetInt("tutorial"), 1);

    f.game.Seconds(content::kTutorialIntroSeconds + 0.1);
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
    const double gameTime = f.world().time.time;
    f.game.Seconds(5);
    EXPECT_EQ(f.world().time.timeScale, 0.0f) << "waits as long as it takes";
    EXPECT_TRUE(f.ui->tutorial->activeSelf());
    EXPECT_EQ(f.world().time.time, gameTime);

    // The scale of 0 here belongs to the tutorial's wait and not to a pause, which is why the
    // Paused flag has to stay false.
    f.world().SendApplicationPause(true);
    EXPECT_FALSE(f.ui->animator->GetBool("Paused")) << "going to the background during the wait does nothing";

    f.world().input.PressTouch(0, {540, 900});
    f.game.Frames(1);
    f.world().input.ReleaseTouch(0);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
    f.game.Seconds(content::kTutorialOutroSeconds + 0.1);
    EXPECT_FALSE(f.ui->tutorial->activeSelf()) << "gone once the outro has played";
}

// The wait looks for a finger that is down, not for a fresh press, so a touch made before the
// intro ended lets time run again within the 0.1 s margin.
TEST(Tutorial, AFingerAlreadyDownEndsTheWaitAtOnce) {
    RunOverlayFixture f(true);
    f.world().input.PressTouch(0, {540, 900});
    f.game.Seconds(content::kTutorialIntroSeconds + 0.1);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
}

TEST(Tutorial, ShowsOncePerInstallation) {
    RunOverlayFixture f(true);
    f.world().input.PressTouch(0, {540, 900});
    f.game.Seconds(content::kTutorialIntroSeconds + content::kTutorialOutroSeconds + 0.2);
    f.world().input.ReleaseTouch(0);
    ASSERT_FALSE(f.ui->tutorial->activeSelf());

    const int loads = f.world().scenes.loadCount();
    f.manager().RestartGame();
    f.game.Frames(2);
    ASSERT_EQ(f.world().scenes.loadCount(), loads + 1) << "a new run from a reloaded scene";
    // The reload builds a new UIManager, so it is looked up again; the fixture's pointer was taken
    // from the scene before.
    auto* ui = f.world().FindObjectOfType<run::UIManager>(true);
    EXPECT_FALSE(ui->tutorial->activeSelf());
    f.game.Seconds(1);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
}

}  // namespace
}  // namespace lr
