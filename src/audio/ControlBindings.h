#pragma once

// The keys and pad buttons the player bound to the run's actions on the settings panel. Kept
// here, in the lowest game layer, beside the profile's keys, because the settings panel (menu)
// writes them and the run reads them.

#include <array>
#include <optional>
#include <string_view>

#include "platform/input/Input.h"

namespace lr::platform {
class Log;
class SettingsStore;
}  // namespace lr::platform

namespace lr::settings {

enum class Action { Left = 0, Right = 1, Pause = 2 };
inline constexpr std::array<Action, 3> kActions = {Action::Left, Action::Right, Action::Pause};
std::string_view ActionName(Action action);  // "left", "right", "pause"

// The keys a binding may take (Escape is the phone's back key, F1 the development overlay),
// and the pad's face, shoulder and menu buttons (the d-pad and the stick always steer, and move
// the menus' focus).
inline constexpr std::array<platform::Key, 12> kBindableKeys = {
    platform::Key::Left,  platform::Key::Right,  platform::Key::Up, platform::Key::Down,
    platform::Key::A,     platform::Key::D,      platform::Key::W,  platform::Key::S,
    platform::Key::Space, platform::Key::Return, platform::Key::P,  platform::Key::M};
inline constexpr std::array<platform::PadButton, 8> kBindablePadButtons = {
    platform::PadButton::A,
    platform::PadButton::B,
    platform::PadButton::X,
    platform::PadButton::Y,
    platform::PadButton::Back,
    platform::PadButton::Start,
    platform::PadButton::LeftShoulder,
    platform::PadButton::RightShoulder};

std::string_view KeyName(platform::Key key);                 // "LEFT", "SPACE", "A"
std::string_view PadButtonName(platform::PadButton button);  // "A", "LB", "START"

class ControlBindings {
public:
    // What a profile that never rebound anything plays with: the arrows (with A and D beside
    // them) steer and P pauses; on a pad the d-pad and stick steer, no button does, and START
    // pauses.
    ControlBindings();

    // From the profile's "key bindings" and "pad bindings" ("action:NAME", only the changed
    // ones); an entry this build does not know is skipped.
    static ControlBindings Load(platform::SettingsStore& store, platform::Log& log);
    void Save(platform::SettingsStore& store, platform::Log& log) const;

    std::optional<platform::Key> key(Action a) const { return keys[Index(a)]; }
    std::optional<platform::PadButton> pad(Action a) const { return pads[Index(a)]; }
    // Binds, and when another action had it, that action takes this one's old binding: no two
    // actions ever share a key or a button.
    void BindKey(Action a, platform::Key key);
    void BindPad(Action a, platform::PadButton button);
    // The action a key or button does (nothing: none).
    std::optional<Action> ActionOfKey(platform::Key key) const;
    std::optional<Action> ActionOfPad(platform::PadButton button) const;
    // A and D steer beside the arrows while the steering keys are the arrows.
    bool AlternateKeys() const;

private:
    static std::size_t Index(Action a) { return static_cast<std::size_t>(a); }
    std::array<std::optional<platform::Key>, 3> keys;
    std::array<std::optional<platform::PadButton>, 3> pads;
};

}  // namespace lr::settings
