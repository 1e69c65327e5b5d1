// The SETTINGS panel: every row writes its own key the moment it changes, takes effect at once,
// comes back the same after a restart, and the four original switches store what they always
// stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "menu/SettingsScreen.h"
#include "pause/RunOverlayFixture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundSource.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "run/InputManager.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

using test::FrontEndWorld;
using test::RunOverlayFixture;

// Works the settings panel through its rows and compares what lands in the store, what the row
// then shows, and what the sound, text, HUD or run makes of it. Each test builds a whole menu
// world or run. Screen finds the panel even while it is closed, Press clicks a row found by its
// caption, and Shown reads that row's value text. Profile carries the stored values into a second
// world, which stands for a restart. The tests that pause a run rely on Pause being a toggle: the
// same call stops the run and resumes it.
menu::SettingsScreen& Screen(platform::World& world) {
    auto* screen = world.FindObjectOfType<menu::SettingsScreen>(true);
    if (!screen) throw std::runtime_error("no settings panel");
    return *screen;
}

platform::SceneObject& Row(menu::SettingsScreen& screen, const std::string& caption) {
    platform::SceneObject* row = screen.panel->FindInDescendants(caption);
    // Throwing with the caption in the message makes a renamed row fail by name, where a null
    // pointer would bring the whole test program down.
    if (!row) throw std::runtime_error("no settings row " + caption);
    return *row;
}

// The row's own button: its value button, or the volume's "-" / "+".
void Press(menu::SettingsScreen& screen, const std::string& caption, const char* which = "Controls") {
    platform::SceneObject& row = Row(screen, caption);
    platform::SceneObject* button = row.FindInDescendants(which);
    // The click goes to the button itself and not to a point on the screen, so a row further down
    // the list can be pressed without scrolling to it.
    if (!button || !button->Get<platform::ButtonView>()) throw std::runtime_error("no button on " + caption);
    button->Get<platform::ButtonView>()->Click();
}

std::string Shown(menu::SettingsScreen& screen, const std::string& caption) {
    // Rows are matched by object, through Row, so a caption that is not on the panel throws there.
    // An empty string means that the row has no value text.
    for (const auto& row : screen.rows)
        if (row.object == &Row(screen, caption)) return row.value ? row.value->text() : "";
    return "";
}

// Every value the profile holds, to start another world on (a restart).
std::vector<std::pair<std::string, platform::SettingsStore::Value>> Profile(platform::World& world) {
    // Keys that were never written are left out, so the second world also sees them as absent and
    // falls back to its own defaults. A new row that stores an integer needs its key in this list,
    // or its value is lost on the way and the restart check shows the default.
    std::vector<std::pair<std::string, platform::SettingsStore::Value>> values;
    for (const char* key : {"music",
                            "sounds",
                            "vibrate",
                            "swipe",
                            "music volume",
                            "effects volume",
                            "text size",
                            "reduced motion",
                            "high contrast",
                            "captions",
                            "left handed",
                            "swipe distance",
                            "input buffer",
                            "game speed",
                            "mono sound",
                            "caption size",
                            "caption background",
                            "assisted steering",
                            "practice",
                            "traffic"})
        if (world.store->HasKey(key)) values.emplace_back(key, world.store->GetInt(key));
    return values;
}

TEST(SettingsScreen, TheMenusGearOpensItAndCloseOrBLeavesIt) {
    FrontEndWorld f(0);
    f.world.Seconds(1.5);  // the scene's fade has lifted
    auto& screen = Screen(*f);
    EXPECT_FALSE(screen.isOpen());
    f.Tap(*f->Find("Menu Canvas")->Find("Settings Button"));
    EXPECT_TRUE(screen.isOpen());
    f.world.Frames(1);
    // A pad's B is the CLOSE button.
    f->input.AddPad(1);
    f->input.PressPadButton(platform::PadButton::B);
    f.world.Frames(1);
    f->input.ReleasePadButton(platform::PadButton::B);
    f.world.Frames(1);
    EXPECT_FALSE(screen.isOpen());
}

void Key(FrontEndWorld& f, platform::Key k) {
    // Down and up each get a frame of their own, so two calls in a row count as two presses and
    // not as one key held down.
    f->input.PressKey(k);
    f.world.Frames(1);
    f->input.ReleaseKey(k);
    f.world.Frames(1);
}

TEST(SettingsScreen, TheKeyboardReachesTheGearChangesARowAndLeaves) {
    FrontEndWorld f(0);
    f.world.Seconds(1.5);
    auto& screen = Screen(*f);
    auto& focus = f->GetOrAddSystem<platform::UiFocus>();
    // The first arrow shows the ring on START; the gear is in the top corner above it.
    Key(f, platform::Key::Up);
    ASSERT_TRUE(focus.ringVisible());
    Key(f, platform::Key::Up);
    auto* gear = f->Find("Menu Canvas")->Find("Settings Button")->Get<platform::ButtonView>();
    // LANGUAGE shares the top edge: the gear is left of it.
    for (int i = 0; i < 3 && focus.focused() != gear; ++i) Key(f, platform::Key::Left);
    // The walk to the left stops after three steps, so a layout where the gear is out of reach
    // fails here and does not loop forever. It is an ASSERT because RETURN would otherwise press
    // whatever holds the focus.
    ASSERT_EQ(focus.focused(), gear);
    Key(f, platform::Key::Return);
    ASSERT_TRUE(screen.isOpen());
    // Down to the first row (MUSIC), RETURN switches it, ESCAPE closes the panel.
    f.world.Frames(1);
    Key(f, platform::Key::Down);
    // Climbs from wherever Down landed until MUSIC's value button has the focus. The limit of 20
    // steps turns an unreachable row into a failed check below.
    for (int i = 0;
         i < 20 &&
         focus.focused() != Row(screen, "MUSIC").FindInDescendants("Controls")->Get<platform::ButtonView>();
         ++i)
        Key(f, platform::Key::Up);
    Key(f, platform::Key::Return);
    EXPECT_EQ(f->store->GetInt("music"), 0);
    Key(f, platform::Key::Escape);
    EXPECT_FALSE(screen.isOpen());
}

TEST(SettingsScreen, EachPressWritesItsKeyAtOnceAndARestartShowsTheSame) {
    // The two lists run side by side with one entry per press, and their length decides how many
    // presses are tried. The button field is the child that Press looks for: the value button, or
    // one end of a volume row.
    struct Case {
        const char* caption;
        const char* key;
        const char* button;
        std::vector<int> stored;  // after each press
        std::vector<std::string> shown;
    };
    // Each list starts one press after the default and, for the value buttons, goes round until
    // the default is back: GAME SPEED begins at 100, so it gives 85, 70, 100. CAPTION BACKGROUND
    // begins at 1, DIM, and so reads 2, 0, 1. Volumes stop at the end of their range instead:
    // EFFECTS VOLUME is at 100 already, so "More" leaves it there but still stores it.
    const Case cases[] = {
        {"MUSIC", "music", "Controls", {0, 1}, {"OFF", "ON"}},
        {"SOUNDS", "sounds", "Controls", {0, 1}, {"OFF", "ON"}},
        {"VIBRATION", "vibrate", "Controls", {0, 1}, {"OFF", "ON"}},
        {"STEERING", "swipe", "Controls", {0, 1}, {"TAP", "SWIPE"}},
        {"MUSIC VOLUME", "music volume", "Less", {90, 80}, {"90 %", "80 %"}},
        {"EFFECTS VOLUME", "effects volume", "More", {100}, {"100 %"}},
        {"SWIPE DISTANCE",
         "swipe distance",
         "Controls",
         {200, 300, 400, 100},
         {"200 %", "300 %", "400 %", "100 %"}},
        {"KEEP A SECOND LANE CHANGE", "input buffer", "Controls", {1, 0}, {"ON", "OFF"}},
        {"LEFT-HANDED", "left handed", "Controls", {1, 0}, {"ON", "OFF"}},
        {"TEXT SCALE", "text size", "Controls", {125, 150, 100}, {"125 %", "150 %", "100 %"}},
        {"REDUCED MOTION", "reduced motion", "Controls", {1, 0}, {"ON", "OFF"}},
        {"HIGH CONTRAST", "high contrast", "Controls", {1, 0}, {"ON", "OFF"}},
        {"CAPTIONS", "captions", "Controls", {1, 0}, {"ON", "OFF"}},
        {"GAME SPEED", "game speed", "Controls", {85, 70, 100}, {"85 %", "70 %", "100 %"}},
        {"MONO SOUND", "mono sound", "Controls", {1, 0}, {"ON", "OFF"}},
        {"CAPTION SIZE",
         "caption size",
         "Controls",
         {100, 150, 200, 0},
         {"100 %", "150 %", "200 %", "AS TEXT"}},
        {"CAPTION BACKGROUND", "caption background", "Controls", {2, 0, 1}, {"SOLID", "OFF", "DIM"}},
        {"TRAFFIC", "traffic", "Controls", {75, 50, 100}, {"75 %", "50 %", "100 %"}},
        {"ASSISTED STEERING", "assisted steering", "Controls", {1, 0}, {"ON", "OFF"}},
        {"PRACTICE", "practice", "Controls", {1, 0}, {"ON", "OFF"}},
    };
    for (const Case& c : cases) {
        // Every number of presses gets a fresh world, so the restart is tried from each step of
        // the cycle and not just from the last. For GAME SPEED that means three pairs of worlds,
        // reopened at 85, 70 and 100.
        for (std::size_t presses = 1; presses <= c.stored.size(); ++presses) {
            FrontEndWorld f(0);
            f.world.Frames(1);
            auto& screen = Screen(*f);
            screen.Open();
            // The panel is open by now, so this also holds it to a rule: showing a row must not
            // store its default.
            ASSERT_FALSE(f->store->HasKey(c.key)) << c.key;
            for (std::size_t i = 0; i < presses; ++i) {
                Press(screen, c.caption, c.button);
                EXPECT_EQ(f->store->GetInt(c.key), c.stored[i]) << c.caption << " press " << i + 1;
                EXPECT_EQ(Shown(screen, c.caption), c.shown[i]) << c.caption << " press " << i + 1;
            }
            // A restart: a new world on what the profile holds shows the row as it was left.
            const auto profile = Profile(*f);
            // The callback fills the store while the second world is being set up, so its panel
            // has to find the values by itself. Profile collects integers only, which is why
            // std::get<int> fits every value.
            FrontEndWorld again(0, [&](platform::World& w) {
                for (const auto& [key, value] : profile) w.store->SetInt(key, std::get<int>(value));
            });
            again.world.Frames(1);
            auto& reopened = Screen(*again);
            reopened.Open();
            EXPECT_EQ(Shown(reopened, c.caption), c.shown[presses - 1]) << c.caption << " after a restart";
        }
    }
}

TEST(SettingsScreen, TheFourOriginalSwitchesStoreWhatThePauseScreensSwitchesStore) {
    // The toggle is the pause screen's own handler for the setting that the panel's row changes,
    // called through a member pointer so that one loop covers all four.
    struct Case {
        const char* caption;
        const char* key;
        void (run::GameManager::*toggle)();
    };
    const Case switches[] = {
        {"MUSIC", "music", &run::GameManager::ToggleMusic},
        {"SOUNDS", "sounds", &run::GameManager::ToggleSounds},
        {"VIBRATION", "vibrate", &run::GameManager::ToggleVibration},
        {"STEERING", "swipe", &run::GameManager::ToggleMovement},
    };
    // Never switched, on, off, and a value an edited profile holds (which reads as off).
    const int kAbsent = -1;
    const int starts[] = {kAbsent, 1, 0, 7};
    // Pairs with the starts by index. An absent key counts as on, so the first press stores 0,
    // just as it does from 1. Only 1 itself reads as on, so 7 is off and the press stores 1, as it
    // does from 0.
    const int expected[] = {0, 0, 1, 1};
    for (const Case& c : switches) {
        for (std::size_t i = 0; i < std::size(starts); ++i) {
            // Both worlds are prepared alike but keep separate stores, so neither switch acts on
            // what the other has just written.
            const auto prepare = [&](platform::SettingsStore& store) {
                if (starts[i] != kAbsent) store.SetInt(c.key, starts[i]);
            };
            FrontEndWorld menu(0, [&](platform::World& w) { prepare(*w.store); });
            menu.world.Frames(1);
            // The panel is not opened first: its rows exist and answer a click while it is closed.
            Press(Screen(*menu), c.caption);
            RunOverlayFixture pause(false, prepare);
            pause.game.Frames(1);
            (pause.manager().*c.toggle)();
            EXPECT_EQ(menu->store->GetInt(c.key), expected[i]) << c.key << " from " << starts[i];
            EXPECT_EQ(pause.store().GetInt(c.key), expected[i]) << c.key << " from " << starts[i];
        }
    }
}

TEST(SettingsScreen, VolumesReachTheSourcesAtOnceOnTopOfTheSwitches) {
    FrontEndWorld f(0);
    f.world.Frames(1);
    auto& screen = Screen(*f);
    screen.Open();
    auto& audio = *f.global().audioManager;
    // Dragged to 37 %, then stepped down onto the grid.
    Row(screen, "MUSIC VOLUME").FindInDescendants("Slider")->Get<platform::SliderView>()->SetValue(37);
    // The slider stores the exact level it was dragged to. The step buttons work on tens, so
    // "Less" goes from 37 to 30 and not to 27.
    EXPECT_EQ(f->store->GetInt("music volume"), 37);
    Press(screen, "MUSIC VOLUME", "Less");
    EXPECT_EQ(f->store->GetInt("music volume"), 30);
    Press(screen, "EFFECTS VOLUME", "Less");
    // The music level must reach music sources alone and the effects level all the others, so one
    // pass checks both: 30 % gives a gain of 0.3, and one step down from 100 % gives 0.9. Sounds
    // without a source have nothing to scale.
    for (const auto& sound : audio.sounds) {
        if (!sound.source) continue;
        EXPECT_FLOAT_EQ(sound.source->gainScale, sound.isMusic ? 0.3f : 0.9f) << sound.name;
        EXPECT_FALSE(sound.source->mute) << sound.name;
    }
    // The switch still mutes, and the slider's level waits underneath it.
    Press(screen, "MUSIC");
    for (const auto& sound : audio.sounds)
        if (sound.source && sound.isMusic) {
            EXPECT_TRUE(sound.source->mute) << sound.name;
        }
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
    // Out of range in an edited profile: the nearest level.
    f->store->SetInt("effects volume", 250);
    menu::ApplyVolumes(*f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
}

TEST(SettingsScreen, MonoSoundReachesTheMixerAtOnceAndFromTheStart) {
    // Starting from both values matters: with "off" alone, the first check would pass even if the
    // mixer never read the store. The two presses then go there and back, for example on, off, on
    // when 1 was stored.
    for (const bool stored : {false, true}) {
        FrontEndWorld f(0, [&](platform::World& w) {
            if (stored) w.store->SetInt("mono sound", 1);
        });
        f.world.Frames(1);
        EXPECT_EQ(platform::MixerOf(*f).mono(), stored) << "read at the start";
        auto& screen = Screen(*f);
        screen.Open();
        Press(screen, "MONO SOUND");
        EXPECT_EQ(platform::MixerOf(*f).mono(), !stored) << "switched";
        Press(screen, "MONO SOUND");
        EXPECT_EQ(platform::MixerOf(*f).mono(), stored) << "switched back";
    }
}

TEST(SettingsScreen, TextSizeGrowsEveryLabelAndTheRowsWithIt) {
    FrontEndWorld f(0);
    f.world.Frames(1);
    auto& screen = Screen(*f);
    screen.Open();
    f.world.Frames(1);
    auto* caption = Row(screen, "CAPTIONS").Find("Caption")->Get<platform::TextLabel>();
    auto* title =
        f->Find("Menu Canvas")->FindInDescendants("Title")->Find("Text")->Get<platform::TextLabel>();
    // The sizes at 100 % have to be read before the presses, because Layout follows the text scale
    // of the moment.
    const float before = caption->Layout().fontSize;
    const float titleBefore = title->Layout().fontSize;
    const float rowBefore = Row(screen, "CAPTIONS").Get<platform::LayoutRect>()->rect().height();
    // Two presses go from 100 % over 125 % to 150 %, which is where the factor 1.5 below comes
    // from. The frame after them lets the rows take their new heights.
    Press(screen, "TEXT SCALE");
    Press(screen, "TEXT SCALE");
    f.world.Frames(1);
    EXPECT_FLOAT_EQ(f->GetSystem<platform::UiSystem>()->textScale, 1.5f);
    EXPECT_FLOAT_EQ(caption->Layout().fontSize, before * 1.5f) << "the row grew, so its caption has the room";
    // The title has no room for all of it on one line: the menu gives it a taller place, where
    // it wraps to two lines at the full size and stays whole.
    const platform::TextLayout& big = title->Layout();
    EXPECT_FLOAT_EQ(big.fontSize, titleBefore * 1.5f);
    EXPECT_EQ(big.lines.size(), 2u);
    EXPECT_FALSE(big.wordBroken);
    // The half pixel allows for rounding in the measured lines.
    EXPECT_LE(big.bounds.height(), title->LocalSize().y + 0.5f);
    EXPECT_FLOAT_EQ(Row(screen, "CAPTIONS").Get<platform::LayoutRect>()->rect().height(), rowBefore * 1.5f);
    // The next scene is laid out at the size as well.
    f->scenes.LoadScene(2);
    // Completes the load at once, so the scale is read with the new scene in place.
    f->FlushSceneLoad();
    EXPECT_FLOAT_EQ(f->GetSystem<platform::UiSystem>()->textScale, 1.5f);
}

// A run well under way: past the first seconds, nothing on the road to crash into.
void DriveAWhile(RunOverlayFixture& f, double seconds = 3) {
    // The order matters: one frame starts the scene, the road is cleared next, and only then does
    // time pass, so the player meets no traffic on the way.
    f.game.Frames(1);
    f.game.ClearRoad();
    f.game.Seconds(seconds);
}

TEST(SettingsScreen, FromThePauseScreenTheRunTakesEachChangeWhenItResumes) {
    RunOverlayFixture f;
    DriveAWhile(f);
    f.manager().Pause();
    f.game.Seconds(0.5);
    f.PauseScreen().FindInDescendants("Settings Button")->Get<platform::ButtonView>()->Click();
    auto& screen = Screen(f.world());
    ASSERT_TRUE(screen.isOpen());
    auto* pause = f.ui->pauseButton->Get<platform::LayoutRect>();
    // Kept from before LEFT-HANDED is pressed, as the place to compare with. The HUD is 1080 wide,
    // so 540 is its middle.
    const float pauseRightX = pause->screenRect().center().x;

    // The new speed is stored while the run stands still and must not reach timeScale yet: 0.85
    // there would set the road moving behind the open panel.
    Press(screen, "GAME SPEED");  // 85 %
    Press(screen, "LEFT-HANDED");
    Press(screen, "SWIPE DISTANCE");  // 200 %
    Press(screen, "STEERING");        // tap
    EXPECT_EQ(f.world().time.timeScale, 0.0f) << "still paused";
    EXPECT_EQ(f.manager().movementUIText->text(), "TAP") << "the pause screen's own switch follows";
    // The switch changes the layout, and the pause button stands in its new place after the next
    // frame.
    f.game.Frames(1);
    EXPECT_LT(pause->screenRect().center().x, 540.0f) << "the pause button went to the left thumb";
    EXPECT_GT(pauseRightX, 540.0f);
    EXPECT_GT(f.game.player().inputManager->SwipeThresholdPixels(), 0.0f);

    screen.Close();
    // Resumes the run, and this is the moment the chosen speed is taken: 85 % becomes a timeScale
    // of 0.85, and the run notes 85 as its slowest.
    f.manager().Pause();
    EXPECT_FLOAT_EQ(f.world().time.timeScale, 0.85f);
    EXPECT_EQ(f.manager().slowestSpeed, 85);
    // Pausing again works at the slower pace, and so does going to the background.
    f.manager().Pause();
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
    // Resumes once more, so that the zero below comes from the application going to the background
    // and not from the pause before it.
    f.manager().Pause();
    f.world().SendApplicationPause(true);
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
}

// The pause screen's LANGUAGE screen lies under the panel: the row closes the panel for it, and
// the run stays paused.
TEST(SettingsScreen, FromThePauseScreenTheLanguageRowOpensThePausesLanguageScreen) {
    RunOverlayFixture f;
    DriveAWhile(f);
    f.manager().Pause();
    f.game.Seconds(0.5);
    f.PauseScreen().FindInDescendants("Settings Button")->Get<platform::ButtonView>()->Click();
    auto& screen = Screen(f.world());
    ASSERT_TRUE(screen.isOpen());
    EXPECT_EQ(Shown(screen, "LANGUAGE"), "English");
    Press(screen, "LANGUAGE");
    EXPECT_FALSE(screen.isOpen());
    platform::SceneObject* languages = f.PauseScreen().Find("Language Screen");
    // Stops here when the screen is not found, since the next line goes through the pointer.
    ASSERT_NE(languages, nullptr);
    EXPECT_TRUE(languages->activeInHierarchy());
    EXPECT_EQ(f.world().time.timeScale, 0.0f) << "still paused";
}

TEST(SettingsScreen, ARunStartsAtTheStoredSpeedAndKeepsItsSlowestForTheHistory) {
    RunOverlayFixture f(false, [](platform::SettingsStore& store) { store.SetInt("game speed", 70); });
    DriveAWhile(f, 1);
    EXPECT_FLOAT_EQ(f.world().time.timeScale, 0.7f);
    // Back up to full speed mid-run: the run still counts as a slow one.
    f.store().SetInt("game speed", 100);
    // The store alone changes nothing in a run under way: it has to be told which key to read
    // again. The panel is not used here, so the test passes the key on itself.
    f.manager().SettingsChanged("game speed");
    EXPECT_FLOAT_EQ(f.world().time.timeScale, 1.0f);
    // The slowest speed only ever goes down: after 70, going back to 100 leaves it at 70.
    EXPECT_EQ(f.manager().slowestSpeed, 70);
}

TEST(SettingsScreen, LeftHandedMirrorsTheHudBoxesAndThePauseButton) {
    for (const bool left : {false, true}) {
        RunOverlayFixture f(false, [&](platform::SettingsStore& store) {
            if (left) store.SetInt("left handed", 1);
        });
        f.game.Frames(2);
        auto* hud = f.ui->object().Find("HUD");
        const auto x = [&](const char* name) {
            return hud->Find(name)->Get<platform::LayoutRect>()->rect().center().x;
        };
        // Comparing with the loop's flag covers both hands in one line. For the right hand the
        // pause button and the balance are in the right half and the run's coins in the left; for
        // the left hand each changes sides.
        EXPECT_EQ(x("Pause Button") < 540, left);
        EXPECT_EQ(x("Balance Box") < 540, left);
        EXPECT_EQ(x("Run Coins Box") > 540, left);
        // Mirrored exactly: the same distance from the other edge.
        if (left) {
            RunOverlayFixture right;
            right.game.Frames(2);
            auto* rightHud = right.ui->object().Find("HUD");
            const auto rect = [](platform::SceneObject* o) { return o->Get<platform::LayoutRect>()->rect(); };
            for (const char* name : {"Pause Button", "Balance Box", "Run Coins Box"}) {
                const auto a = rect(hud->Find(name)), b = rect(rightHud->Find(name));
                // Mirroring swaps the edges, so the left edge here answers to the right edge
                // there. A box from 900 to 1060 would have to stand from 20 to 180, at the same
                // height and still 160 wide.
                EXPECT_FLOAT_EQ(a.min.x, 1080 - b.max.x) << name;
                EXPECT_FLOAT_EQ(a.min.y, b.min.y) << name;
                EXPECT_FLOAT_EQ(a.width(), b.width()) << name;
            }
        }
    }
}

}  // namespace
}  // namespace lr
