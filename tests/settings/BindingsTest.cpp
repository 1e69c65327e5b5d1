// The remap list: the bindings' own rules (no two actions share a key, only changes stored),
// the panel's wait for the next key or button, and the run playing with what was bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ControlBindings.h"
#include "menu/SettingsScreen.h"
#include "pause/RunOverlayFixture.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFocus.h"
#include "run/InputManager.h"
#include "support/FrontEndWorld.h"

namespace lr {
namespace {

using platform::Key;
using platform::PadButton;
using settings::Action;
using settings::ControlBindings;

// Follows the remap list through its three holders: the ControlBindings object, the settings rows
// that wait for a press, and a run that starts on stored bindings. They meet in the store, where
// each change is an "action:button" string in one of two arrays. The first tests save and load
// those arrays directly, the panel test clicks a row and reads them back, and the run test saves
// them ahead of the game. Stored reads an array from the world's store on each call, so it shows
// the current contents.
std::vector<std::string> Stored(platform::World& w, std::string_view key) {
    return platform::ArrayPrefs(*w.store, w.log).GetStringArray(key);
}

TEST(Bindings, AKeyTakenFromAnotherActionGivesItTheOldOneAndOnlyChangesAreStored) {
    test::TestWorld w;
    ControlBindings b;
    EXPECT_EQ(b.key(Action::Left), Key::Left);
    EXPECT_EQ(b.pad(Action::Pause), PadButton::Start);
    // An action may have no pad button at all: PAUSE starts on START, but LEFT starts with none,
    // so the result has to be tested before it is used.
    EXPECT_FALSE(b.pad(Action::Left));
    EXPECT_TRUE(b.AlternateKeys());
    // P pauses; binding it to LEFT gives PAUSE the left arrow.
    b.BindKey(Action::Left, Key::P);
    EXPECT_EQ(b.key(Action::Left), Key::P);
    EXPECT_EQ(b.key(Action::Pause), Key::Left);
    EXPECT_FALSE(b.AlternateKeys()) << "A and D only steer beside the arrows";
    b.BindPad(Action::Right, PadButton::RightShoulder);
    b.Save(*w->store, w->log);
    // One BindKey leaves two entries, because the swap moved PAUSE off its default as well. RIGHT
    // kept its key and so is missing from the list.
    EXPECT_EQ(Stored(*w, "key bindings"), (std::vector<std::string>{"left:P", "pause:LEFT"}));
    EXPECT_EQ(Stored(*w, "pad bindings"), (std::vector<std::string>{"right:RB"}));
    const ControlBindings again = ControlBindings::Load(*w->store, w->log);
    EXPECT_EQ(again.key(Action::Left), Key::P);
    EXPECT_EQ(again.key(Action::Pause), Key::Left);
    EXPECT_EQ(again.pad(Action::Right), PadButton::RightShoulder);
    // Back to the defaults: nothing stored at all.
    ControlBindings().Save(*w->store, w->log);
    // Saving defaults over a profile that holds changes has to remove both arrays. If it merely
    // wrote nothing, the old "left:P" would come back at the next Load.
    EXPECT_FALSE(w->store->HasKey("key bindings"));
    EXPECT_FALSE(w->store->HasKey("pad bindings"));
}

TEST(Bindings, AnEditedProfilesUnknownEntriesAreSkipped) {
    test::TestWorld w;
    // The bad entries are an unknown action, an unknown button and a string with no colon. A good
    // entry stands last to show that reading goes on past them.
    platform::ArrayPrefs(*w->store, w->log)
        .SetStringArray("pad bindings",
                        std::vector<std::string>{"left:LB", "jump:A", "right:F13", "nonsense", "pause:Y"});
    const ControlBindings b = ControlBindings::Load(*w->store, w->log);
    EXPECT_EQ(b.pad(Action::Left), PadButton::LeftShoulder);
    EXPECT_FALSE(b.pad(Action::Right));
    EXPECT_EQ(b.pad(Action::Pause), PadButton::Y);
}

platform::ButtonView& RowButton(menu::SettingsScreen& screen, const char* caption) {
    return *screen.panel->FindInDescendants(caption)
                ->FindInDescendants("Controls")
                ->Get<platform::ButtonView>();
}
std::string RowText(menu::SettingsScreen& screen, const char* caption) {
    return screen.panel->FindInDescendants(caption)
        ->FindInDescendants("Text")
        ->Get<platform::TextLabel>()
        ->text();
}

// Down one frame, up the next; `frames` steps the world.
template <class Frames>
void PressPad(platform::World& w, Frames frames, PadButton b) {
    // The caller passes in how a frame is stepped, because the menu test and the run test advance
    // through different fixtures.
    w.input.PressPadButton(b);
    frames(1);
    w.input.ReleasePadButton(b);
    frames(1);
}

TEST(Bindings, ThePanelWaitsForTheNextButtonAndTheFocusLeavesItAlone) {
    test::FrontEndWorld f(0);
    f.world.Seconds(1.5);
    auto& screen = *f->FindObjectOfType<menu::SettingsScreen>(true);
    screen.Open();
    f->input.AddPad(1);
    f.world.Frames(1);
    RowButton(screen, "PAD: LEFT").Click();
    EXPECT_EQ(RowText(screen, "PAD: LEFT"), "PRESS A BUTTON");
    // B is the panel's back button otherwise: now it is the button bound.
    PressPad(
        *f, [&](int n) { f.world.Frames(n); }, PadButton::B);
    EXPECT_TRUE(screen.isOpen());
    EXPECT_EQ(Stored(*f, "pad bindings"), (std::vector<std::string>{"left:B"}));
    EXPECT_EQ(RowText(screen, "PAD: LEFT"), "B");
    // The focus must be handed back once the button is taken, or the pad could no longer move
    // through the panel.
    EXPECT_FALSE(f->GetSystem<platform::UiFocus>()->suspended);

    // A key row gives up on Escape, and on a touch.
    RowButton(screen, "KEY: PAUSE").Click();
    EXPECT_EQ(RowText(screen, "KEY: PAUSE"), "PRESS A KEY");
    f->input.PressKey(Key::Escape);
    f.world.Frames(1);
    f->input.ReleaseKey(Key::Escape);
    EXPECT_EQ(RowText(screen, "KEY: PAUSE"), "P");
    RowButton(screen, "KEY: PAUSE").Click();
    f.world.Frames(1);
    f.Tap(glm::vec2{540, 1700});
    EXPECT_FALSE(screen.listening());
    EXPECT_FALSE(f->store->HasKey("key bindings"));

    // This row restores the defaults, so LEFT has no pad button again and the stored array goes.
    RowButton(screen, "KEYS AND BUTTONS").Click();
    EXPECT_FALSE(f->store->HasKey("pad bindings"));
    EXPECT_EQ(RowText(screen, "PAD: LEFT"), "NONE");
}

TEST(Bindings, TheRunSteersAndPausesWithWhatWasBound) {
    test::RunOverlayFixture f(false, [](platform::SettingsStore& store) {
        platform::Log log;
        log.echo = false;
        ControlBindings b;
        b.BindPad(Action::Left, PadButton::LeftShoulder);
        b.BindPad(Action::Pause, PadButton::Y);
        b.BindKey(Action::Pause, Key::M);
        b.Save(store, log);
    });
    f.game.Frames(1);
    f.game.ClearRoad();
    f.game.Seconds(3);
    f.world().input.AddPad(1);
    PressPad(
        f.world(), [&](int n) { f.game.Frames(n); }, PadButton::LeftShoulder);
    f.game.Seconds(1);
    EXPECT_FLOAT_EQ(f.game.player().transform().position().x, -3.0f) << "LB steered left";
    PressPad(
        f.world(), [&](int n) { f.game.Frames(n); }, PadButton::Start);
    EXPECT_EQ(f.world().time.timeScale, 1.0f) << "START no longer pauses";
    PressPad(
        f.world(), [&](int n) { f.game.Frames(n); }, PadButton::Y);
    EXPECT_EQ(f.world().time.timeScale, 0.0f);
    // Pause toggles. Y has paused the run, so this call resumes it, and the zero below can come
    // only from M.
    f.manager().Pause();
    f.world().input.PressKey(Key::M);
    f.game.Frames(1);
    EXPECT_EQ(f.world().time.timeScale, 0.0f) << "the bound key pauses";
}

}  // namespace
}  // namespace lr
