// The game played with a pad: steering, START, unplugging mid-run, the crash's rumble, the
// tutorial, and the whole way from the menu through a run and back without a touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../pause/RunOverlayFixture.h"
#include "PadHelpers.h"
#include "content/FaderContent.h"
#include "content/MenuContent.h"
#include "content/Scenes.h"
#include "content/TutorialContent.h"
#include "garage/GarageManager.h"
#include "menu/MenuManager.h"
#include "platform/anim/AnimationController.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/UiFocus.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

namespace lr {
namespace {

using platform::PadButton;
using platform::PadDirection;
using test::GameFixture;
using test::PadThumb;

struct RumbleRecorder : platform::PadRumble {
    std::vector<float> strengths;
    void Rumble(float strength, int) override { strengths.push_back(strength); }
};

// A run on an empty road, past its first seconds, with a pad plugged in.
struct PadRun : GameFixture {
    PadThumb pad{world()};
    PadRun() {
        Frames(1);
        ClearRoad();
        world().input.AddPad(1);
        Seconds(3);
    }
    float x() { return player().transform().position().x; }
    void Settle() { Seconds(1); }
};

std::string Focused(platform::World& w) {
    auto* b = w.GetOrAddSystem<platform::UiFocus>().focused();
    return b ? b->object().name : "";
}

}  // namespace

TEST(PadPlay, EachPushOfTheDpadOrTheStickIsOneLaneChange) {
    PadRun f;
    ASSERT_FLOAT_EQ(f.x(), 0.0f);
    f.pad.Push(PadDirection::Right);
    f.Settle();
    EXPECT_FLOAT_EQ(f.x(), 3.0f);

    // The stick held over for a whole second: one lane, not one per frame.
    f.world().input.MovePadStick(platform::PadAxis::LeftX, -1.0f);
    f.Settle();
    EXPECT_FLOAT_EQ(f.x(), 0.0f);
    f.world().input.MovePadStick(platform::PadAxis::LeftX, -0.2f);  // back inside the dead zone
    f.Frames(2);
    f.world().input.MovePadStick(platform::PadAxis::LeftX, -0.9f);
    f.Settle();
    EXPECT_FLOAT_EQ(f.x(), -3.0f);
    f.world().input.MovePadStick(platform::PadAxis::LeftX, 0.4f);  // inside the dead zone: nothing
    f.Settle();
    EXPECT_FLOAT_EQ(f.x(), -3.0f);

    // Two quick pushes: the second waits for the first lane change to end.
    f.pad.Push(PadDirection::Right);
    f.Frames(3);
    ASSERT_TRUE(f.carAnimator().IsInTransition());
    f.pad.Push(PadDirection::Right);
    f.Settle();
    EXPECT_FLOAT_EQ(f.x(), 3.0f);
    EXPECT_FALSE(f.world().GetOrAddSystem<platform::UiFocus>().ringVisible())
        << "during the run the pad steers; no button takes the focus";
}

TEST(PadPlay, StartPausesAndResumesAndThePauseScreenIsPlayedWithThePad) {
    test::RunOverlayFixture f;
    f.game.Frames(1);
    f.game.ClearRoad();
    f.game.Seconds(3);
    PadThumb pad(f.world());
    pad.Press(PadButton::Start);
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
    f.game.Seconds(1);
    ASSERT_TRUE(f.PauseScreenShown());
    pad.Press(PadButton::Start);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
    f.game.Seconds(1);

    pad.Press(PadButton::Start);
    f.game.Seconds(1);
    EXPECT_EQ(Focused(f.world()), "Resume") << "the ring starts on the pause screen's main button";
    // Up to the settings row; A switches the music off, as a tap would.
    pad.Push(PadDirection::Up);
    const std::string setting = Focused(f.world());
    EXPECT_NE(setting, "Resume");
    const float x = f.game.player().transform().position().x;
    pad.Push(PadDirection::Left);
    pad.Push(PadDirection::Right);
    EXPECT_EQ(f.world().input.pendingPadTurn(), PadDirection::None) << "menu pushes never steer";
    pad.Push(PadDirection::Down);
    EXPECT_EQ(Focused(f.world()), "Resume");
    pad.Push(PadDirection::Up);
    pad.Press(PadButton::A);
    EXPECT_EQ(Focused(f.world()), setting);
    EXPECT_TRUE(f.store().HasKey(setting == "Music"       ? "music"
                                 : setting == "Sounds"    ? "sounds"
                                 : setting == "Vibration" ? "vibrate"
                                                          : "swipe"))
        << setting;
    // B resumes.
    pad.Press(PadButton::B);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
    f.game.Seconds(1);
    EXPECT_FALSE(f.PauseScreenShown());
    EXPECT_FLOAT_EQ(f.game.player().transform().position().x, x);
}

TEST(PadPlay, UnpluggingThePadPausesARunningRunOnly) {
    struct Case {
        const char* what;
        bool crashed;
        bool pausedBefore;
        float timeScaleAfter;
    };
    const Case cases[] = {
        {"a running run", false, false, 0},
        {"after the crash", true, false, 1},
        {"already paused: stays paused", false, true, 0},
    };
    for (const Case& c : cases) {
        PadRun f;
        if (c.crashed) f.player().Dead();
        if (c.pausedBefore) f.game().Pause();
        f.world().input.RemovePad(1);
        f.Frames(1);
        EXPECT_EQ(f.world().time.timeScale, c.timeScaleAfter) << c.what;
    }
    // Plugging one in mid-run is read at once.
    PadRun f;
    f.world().input.AddPad(2);
    f.pad.Push(PadDirection::Left);
    f.Settle();
    EXPECT_FLOAT_EQ(f.x(), -3.0f);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
}

TEST(PadPlay, TheCrashRumblesOnlyWithVibrationOn) {
    struct Case {
        const char* what;
        int vibrate;  // -1: never switched
        bool rumbles;
    };
    for (const Case c : {Case{"never switched", -1, true}, Case{"on", 1, true}, Case{"off", 0, false}}) {
        PadRun f;
        if (c.vibrate >= 0) f->store->SetInt("vibrate", c.vibrate);
        RumbleRecorder rumble;
        f.world().input.rumble = &rumble;
        const int vibrations = f.world().app.vibrations();
        f.player().Dead();
        EXPECT_EQ(rumble.strengths.size(), c.rumbles ? 1u : 0u) << c.what;
        EXPECT_EQ(f.world().app.vibrations() - vibrations, c.rumbles ? 1 : 0)
            << "the same switch as the phone";
        f.world().input.rumble = nullptr;
    }
    // Switching vibration on buzzes the pad once as the phone does.
    PadRun f;
    f->store->SetInt("vibrate", 0);
    RumbleRecorder rumble;
    f.world().input.rumble = &rumble;
    f.game().ToggleVibration();
    EXPECT_EQ(rumble.strengths.size(), 1u);
    f.game().ToggleVibration();
    EXPECT_EQ(rumble.strengths.size(), 1u) << "switching it off does not";
    f.world().input.rumble = nullptr;
}

TEST(PadPlay, AnyPadButtonEndsTheTutorialsWaitButStartDoesNotUnpauseIt) {
    test::RunOverlayFixture f(true);
    f.game.Seconds(content::kTutorialIntroSeconds + 0.1);
    ASSERT_EQ(f.world().time.timeScale, 0.0f);
    PadThumb pad(f.world());
    f.world().input.PressPadButton(PadButton::Start);
    f.game.Frames(1);
    EXPECT_FALSE(f.ui->animator->GetBool("Paused")) << "START is a press like any other here";
    f.world().input.ReleasePadButton(PadButton::Start);
    f.game.Frames(1);
    EXPECT_EQ(f.world().time.timeScale, 1.0f);
}

// The whole game without a touch: menu, garage and back, a run steered with the pad until
// the traffic ends it, the dead screen's tallies and its buttons, and back to the menu.
TEST(PadPlay, TheGameIsPlayableFromTheMenuToTheDeadScreenWithThePadAlone) {
    test::TestWorld w;
    w->store->SetInt("tutorial", 1);
    content::RegisterScenes(*w);
    w->scenes.LoadScene(0);
    w->FlushSceneLoad();
    PadThumb pad(w);
    auto shown = [&] { w.Seconds(content::kFaderRevealSeconds + content::kMenuElementFadeSeconds + 0.3); };
    auto faded = [&] { w.Seconds(0.5 + content::kFaderFadeSeconds + 0.3); };
    shown();
    w->input.AddPad(1);

    pad.Push(PadDirection::Down);
    ASSERT_EQ(Focused(*w), "Start Button") << "the menu's main button first";
    pad.Push(PadDirection::Down);
    ASSERT_EQ(Focused(*w), "Daily Button");
    pad.Push(PadDirection::Left);
    ASSERT_EQ(Focused(*w), "Garage Button");
    pad.Press(PadButton::A);
    faded();
    ASSERT_EQ(w->scenes.activeSceneIndex(), 2) << "A took the pad to the garage";
    ASSERT_NE(w->FindObjectOfType<garage::GarageManager>(), nullptr);
    shown();
    EXPECT_TRUE(w->GetOrAddSystem<platform::UiFocus>().ringVisible()) << "the ring is there at once";

    pad.Press(PadButton::B);
    faded();
    ASSERT_EQ(w->scenes.activeSceneIndex(), 0) << "B went back to the menu";
    shown();
    ASSERT_EQ(Focused(*w), "Start Button");
    pad.Press(PadButton::A);
    faded();
    ASSERT_EQ(w->scenes.activeSceneIndex(), 1);

    // Steer left and right now and then; the traffic ends the run sooner or later.
    auto* player = w->FindObjectOfType<run::Player>();
    ASSERT_NE(player, nullptr);
    int pushes = 0;
    for (int frame = 0; frame < 60 * 240 && !player->isDead; ++frame) {
        if (frame % 90 == 0) {
            pad.Push(pushes++ % 2 ? PadDirection::Right : PadDirection::Left);
        } else {
            pad.Frame();
        }
    }
    ASSERT_TRUE(player->isDead) << "a run that steers blindly meets the traffic";

    // Through the tallies: A on whatever the screen offers (an alert's main button, the rank
    // screen's CONTINUE) and any press to hurry the counting, until the dead buttons are up.
    auto deadButtonFocused = [&] {
        const std::string f = Focused(*w);
        return f == "Restart" || f == "Menu" || f == "Garage";
    };
    for (int i = 0; i < 400 && !deadButtonFocused(); ++i) {
        pad.Press(PadButton::B);  // "no, thanks" to any offer
        w.Seconds(0.1);
    }
    ASSERT_TRUE(deadButtonFocused()) << "focused: " << Focused(*w);
    w.Seconds(3);
    ASSERT_EQ(Focused(*w), "Restart");
    pad.Push(PadDirection::Right);
    ASSERT_EQ(Focused(*w), "Menu");
    pad.Press(PadButton::A);
    faded();
    EXPECT_EQ(w->scenes.activeSceneIndex(), 0) << "the dead screen's MENU took the pad home";
}

}  // namespace lr
