/*
 * Shows the profile's settings as rows and writes each change straight back to the store. A row's
 * button or slider ends in Toggle, SetVolume, Cycle or a binding change; each stores the value,
 * applies what belongs to sound or text size, then calls Changed, which redraws the rows and tells
 * `onChanged`. Binding rows take two steps: Listen marks the row as waiting, and OnUpdate watches
 * the input until a key, a button or a cancel ends the wait. The row texts are read from the store
 * on each refresh, so the panel keeps no second copy of a setting.
 */
#include "menu/SettingsScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "audio/ControlBindings.h"
#include "audio/PlayerSettings.h"
#include "audio/ProfileKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "profile/GlobalController.h"

namespace lr::menu {

namespace {

// Any key not named here gets the swipe distances, so a new Choice setting needs its own line or
// it will cycle through the wrong values.
std::span<const int> ChoicesOf(std::string_view key) {
    if (key == keys::kTextSize) return settings::kTextSizes;
    if (key == keys::kGameSpeed) return settings::kGameSpeeds;
    if (key == keys::kCaptionSize) return settings::kCaptionSizes;
    if (key == keys::kTraffic) return settings::kTrafficLevels;
    if (key == keys::kCaptionBackground) return settings::kCaptionBackgrounds;
    return settings::kSwipeDistances;
}

void Confirm(bool on) {
    if (auto* audio = profile::Audio()) audio->Play(on ? "Confirm" : "Cancel");
}

}  // namespace

void ApplyTextSize(platform::World& world) {
    if (!world.store) return;
    world.GetOrAddSystem<platform::UiSystem>().textScale =
        static_cast<float>(settings::TextSize(*world.store)) / 100.0f;
}

void ApplyVolumes(platform::World& world) {
    auto* audio = profile::Audio();
    if (!audio || !world.store) return;
    audio->SetVolumes(static_cast<float>(settings::MusicVolume(*world.store)) / 100.0f,
                      static_cast<float>(settings::EffectsVolume(*world.store)) / 100.0f);
}

// The key and button names as the catalogue knows them (ValueText shows them through Tr).
[[maybe_unused]] void MarkBindingNames() {
    using platform::i18n::Tr;
    Tr("LEFT"), Tr("RIGHT"), Tr("UP"), Tr("DOWN"), Tr("A"), Tr("D"), Tr("W"), Tr("S"), Tr("SPACE"),
        Tr("RETURN"), Tr("P"), Tr("M"), Tr("B"), Tr("X"), Tr("Y"), Tr("BACK"), Tr("START"), Tr("LB"),
        Tr("RB");
}

void SettingsScreen::OnStart() {
    Refresh();
    FitRows();
}

bool SettingsScreen::isOpen() const {
    return panel && panel->activeSelf();
}

void SettingsScreen::Open() {
    if (!panel) return;
    Refresh();
    FitRows();
    panel->SetActive(true);
}

// Close comes first, so an open panel is hidden and `onClosed` has run before the other screen
// opens.
void SettingsScreen::OpenLanguages() {
    if (!openLanguages) return;
    Close();
    openLanguages();
}

// The check for an open panel keeps a repeated Close from calling `onClosed` twice. A pending wait
// is ended too, or the focus would stay suspended behind a hidden panel.
void SettingsScreen::Close() {
    if (!panel || !panel->activeSelf()) return;
    StopListening();
    panel->SetActive(false);
    if (onClosed) onClosed();
}

SettingsScreen::Row* SettingsScreen::Find(std::string_view key) {
    for (auto& row : rows)
        if (row.key == key) return &row;
    return nullptr;
}

void SettingsScreen::Toggle(std::string_view key) {
    auto& store = *world().store;
    const Row* row = Find(key);
    const bool original = row ? row->kind == Kind::Switch : false;
    // The two kinds differ in what a missing value means: a Switch counts as on, an Option as off.
    // A key without a row is read as an Option.
    const bool wasOn = original ? platform::SwitchOn(store, key) : settings::Option(store, key);
    // Stored before the effects below, because MusicOn and SoundsOn read the new value back from
    // the store.
    store.SetInt(key, wasOn ? 0 : 1);
    // The original switches sound and act as on the pause screen: sounds turned off is silent
    // (and heard once unmuted when turned on), vibration buzzes once when turned on.
    if (key == keys::kMusic) {
        Confirm(!wasOn);
        if (auto* audio = profile::Audio()) audio->ToggleMuteMusic(!keys::MusicOn(store));
    } else if (key == keys::kSounds) {
        if (auto* audio = profile::Audio()) audio->ToggleMuteSounds(!keys::SoundsOn(store));
        if (!wasOn) Confirm(true);
    } else if (key == keys::kVibrate) {
        Confirm(!wasOn);
        if (!wasOn) world().app.Vibrate();
    } else {
        if (key == keys::kMonoSound)
            if (auto* audio = profile::Audio()) audio->SetMono(!wasOn);
        // Swipe chooses between two ways of steering, so neither side counts as off and both play
        // "Confirm".
        Confirm(key == keys::kSwipe || !wasOn);
    }
    Changed(key);
}

void SettingsScreen::SetVolume(std::string_view key, int percent) {
    auto& store = *world().store;
    percent = std::clamp(percent, 0, 100);
    // A drag reports many positions within one percent; those stop here without a write or a
    // notice. HasKey lets the first choice be stored even if it equals what GetInt gives for a
    // missing key.
    if (store.HasKey(key) && store.GetInt(key) == percent) return;
    store.SetInt(key, percent);
    ApplyVolumes(world());
    Changed(key);
}

void SettingsScreen::SliderMoved(std::string_view key, float value) {
    if (refreshing) return;
    SetVolume(key, static_cast<int>(std::lround(value)));
}

// Only the sign of `delta` counts. From 37, up gives (3 + 1) * 10 = 40 and down gives (46 / 10 -
// 1) * 10 = 30; from 40, down gives (49 / 10 - 1) * 10 = 30, a full step. At the ends the result
// is 110 or -10, which SetVolume clamps to 100 or 0.
void SettingsScreen::StepVolume(std::string_view key, int delta) {
    const int now = settings::Volume(*world().store, key);
    // Steps land on the grid, so a dragged 37 goes to 40 or 30.
    const int stepped = delta > 0 ? (now / kVolumeStep + 1) * kVolumeStep
                                  : ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep;
    SetVolume(key, stepped);
    // Played after the new volume is applied, so the player hears the level just chosen.
    if (key == keys::kEffectsVolume) Confirm(true);
}

void SettingsScreen::Cycle(std::string_view key) {
    auto& store = *world().store;
    const auto choices = ChoicesOf(key);
    store.SetInt(key, settings::NextChoice(choices, settings::Choice(store, key, choices)));
    if (key == keys::kTextSize) ApplyTextSize(world());
    Confirm(true);
    Changed(key);
}

void SettingsScreen::Listen(std::size_t row) {
    if (row >= rows.size()) return;
    // Must be read before StopListening, which clears `waitingRow`. Pressing a different row moves
    // the wait to that row.
    const bool same = waitingRow == static_cast<int>(row);
    StopListening();
    // A second press of the waiting row gives up.
    if (same) return;
    waitingRow = static_cast<int>(row);
    waitingSince = world().time.frameCount;
    // The focus system stays suspended for the whole wait. StopListening is what lifts this, so
    // every way out of the wait has to go through it.
    world().GetOrAddSystem<platform::UiFocus>().suspended = true;
    Refresh();
}

void SettingsScreen::StopListening() {
    if (waitingRow < 0) return;
    // Cleared before Refresh, so the row shows its binding again instead of the prompt.
    waitingRow = -1;
    if (auto* focus = world().GetSystem<platform::UiFocus>()) focus->suspended = false;
    Refresh();
}

void SettingsScreen::ResetBindings() {
    StopListening();
    // A default-constructed ControlBindings is saved over the player's own.
    settings::ControlBindings().Save(*world().store, world().log);
    Confirm(true);
    Changed(keys::kKeyBindings);
}

void SettingsScreen::OnUpdate() {
    if (waitingRow < 0) return;
    const platform::Input& input = world().input;
    const Row& row = rows[static_cast<std::size_t>(waitingRow)];
    const auto action = static_cast<settings::Action>(row.action);
    // The tap that started the wait is long over; a new touch is the player giving up.
    if (world().time.frameCount > waitingSince && input.pointerPressedThisFrame()) {
        StopListening();
        return;
    }
    auto& store = *world().store;
    if (row.kind == Kind::KeyBinding) {
        // Tested ahead of the bindable keys, so Escape cancels whatever that list holds.
        if (input.GetKeyDown(platform::Key::Escape)) {
            StopListening();
            return;
        }
        // If two keys go down in the same frame, the one earlier in the list wins and the return
        // drops the other.
        for (platform::Key key : settings::kBindableKeys)
            if (input.GetKeyDown(key)) {
                // Loads the whole set, changes one action and saves it all, so the other bindings
                // are kept.
                auto b = settings::ControlBindings::Load(store, world().log);
                b.BindKey(action, key);
                b.Save(store, world().log);
                StopListening();
                Confirm(true);
                Changed(keys::kKeyBindings);
                return;
            }
    } else {
        // A pad row looks at pad buttons only: keys are ignored here, Escape included, and a new
        // touch or a second press of the row cancels.
        for (platform::PadButton button : settings::kBindablePadButtons)
            if (input.GetPadButtonDown(button)) {
                auto b = settings::ControlBindings::Load(store, world().log);
                b.BindPad(action, button);
                b.Save(store, world().log);
                StopListening();
                Confirm(true);
                Changed(keys::kPadBindings);
                return;
            }
    }
}

// Every row is redrawn, not just the changed one, because binding a key can also alter the row of
// the action that had it. `onChanged` comes last, when the store and the panel already agree.
void SettingsScreen::Changed(std::string_view key) {
    Refresh();
    if (key == keys::kTextSize) FitRows();
    if (onChanged) onChanged(key);
}

std::string SettingsScreen::ValueText(const Row& row) const {
    using platform::i18n::Tr;
    using platform::i18n::TrValue;
    auto& store = *world().store;
    switch (row.kind) {
        case Kind::Switch:
            if (row.key == keys::kSwipe) return keys::SwipeOn(store) ? Tr("SWIPE") : Tr("TAP");
            return platform::SwitchOn(store, row.key) ? Tr("ON") : Tr("OFF");
        case Kind::Option:
            return settings::Option(store, row.key) ? Tr("ON") : Tr("OFF");
        case Kind::Volume:
            return TrValue("{0} %", std::to_string(settings::Volume(store, row.key)));
        case Kind::Choice: {
            const int value = settings::Choice(store, row.key, ChoicesOf(row.key));
            if (row.key == keys::kCaptionBackground) {
                if (value == settings::kCaptionSolid) return Tr("SOLID");
                if (value == settings::kCaptionNone) return Tr("OFF");
                // TRANSLATORS: a see-through dark strip behind the captions.
                return Tr("DIM");
            }
            // TRANSLATORS: the captions as big as every other text (the text scale).
            if (row.key == keys::kCaptionSize && value == 0) return Tr("AS TEXT");
            return TrValue("{0} %", std::to_string(value));
        }
        case Kind::KeyBinding:
        case Kind::PadBinding: {
            const bool key = row.kind == Kind::KeyBinding;
            // The waiting row is recognised by its address, so `row` must be an element of `rows`;
            // a copy would show its binding instead of the prompt.
            if (waitingRow >= 0 && &rows[static_cast<std::size_t>(waitingRow)] == &row)
                return key ? Tr("PRESS A KEY") : Tr("PRESS A BUTTON");
            const auto b = settings::ControlBindings::Load(store, world().log);
            const auto action = static_cast<settings::Action>(row.action);
            // An action may have no key or button at all, which shows as NONE.
            if (key) return b.key(action) ? Tr(std::string(settings::KeyName(*b.key(action)))) : Tr("NONE");
            return b.pad(action) ? Tr(std::string(settings::PadButtonName(*b.pad(action)))) : Tr("NONE");
        }
        case Kind::ResetBindings:
            return Tr("RESET");
        case Kind::Language:
            return std::string(platform::i18n::CurrentLanguage().nativeName);
    }
    return {};
}

void SettingsScreen::Refresh() {
    // The `refreshing` test also stops a nested call, should setting a slider lead back here.
    if (!world().store || refreshing) return;
    // The slider's listener writes the value: setting it from the profile must not write back.
    refreshing = true;
    for (auto& row : rows) {
        if (row.value) row.value->SetText(ValueText(row));
        if (row.slider) row.slider->SetValue(static_cast<float>(settings::Volume(*world().store, row.key)));
    }
    refreshing = false;
}

// Heights are worked out from `baseHeight`, not from the present height, so repeated calls don't
// add up. The top edge stays and the bottom moves: a base of 45 at 85 % is 38.25, rounded up to 39
// so the text is not cut. Rows with no base height keep their authored size.
void SettingsScreen::FitRows() {
    if (!world().store) return;
    const float scale = static_cast<float>(settings::TextSize(*world().store)) / 100.0f;
    for (auto& row : rows) {
        if (!row.object || row.baseHeight <= 0) continue;
        auto* rect = row.object->Get<platform::LayoutRect>();
        if (!rect) continue;
        // Rows sit in a RowStack, which reads their height from the offsets.
        rect->offsetMin.y = rect->offsetMax.y - std::ceil(row.baseHeight * scale);
    }
}

}  // namespace lr::menu
