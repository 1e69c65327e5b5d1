/*
 * Holds the key and the pad button of each action and converts them to and from text entries in
 * the profile. Loading starts from the defaults and replays the stored entries through the bind
 * calls; saving writes only bindings that differ from the defaults. A bind that takes a key or
 * button from another action hands that action the old one in exchange, so none serves two
 * actions.
 */
#include "audio/ControlBindings.h"

#include <string>
#include <vector>

#include "audio/ProfileKeys.h"
#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"

namespace lr::settings {

namespace {

template <class T, std::size_t N>
std::optional<T> Named(std::string_view name, const std::array<T, N>& all, std::string_view (*nameOf)(T)) {
    for (T t : all)
        if (nameOf(t) == name) return t;
    return std::nullopt;
}

std::optional<Action> ActionNamed(std::string_view name) {
    for (Action a : kActions)
        if (ActionName(a) == name) return a;
    return std::nullopt;
}

// "action:NAME" entries, the malformed ones left out.
template <class T, class Bind>
void ReadEntries(const std::vector<std::string>& entries, Bind bind,
                 std::optional<T> (*named)(std::string_view), platform::Log& log, std::string_view key) {
    for (const std::string& entry : entries) {
        // Splits at the first colon: "left:SPACE" gives the action left and the key SPACE. An
        // entry without a colon, or with an unknown name on either side, is logged and skipped
        // while the rest still apply.
        const auto colon = entry.find(':');
        const auto action =
            colon == std::string::npos ? std::nullopt : ActionNamed(std::string_view(entry).substr(0, colon));
        const auto binding =
            colon == std::string::npos ? std::nullopt : named(std::string_view(entry).substr(colon + 1));
        if (!action || !binding) {
            log.Warning("Profile: \"" + std::string(key) + "\" holds an unknown binding, skipped: " + entry);
            continue;
        }
        bind(*action, *binding);
    }
}

std::optional<platform::Key> KeyNamed(std::string_view name) {
    return Named(name, kBindableKeys, &KeyName);
}
std::optional<platform::PadButton> PadNamed(std::string_view name) {
    return Named(name, kBindablePadButtons, &PadButtonName);
}

}  // namespace

// These strings are stored in the profile, so renaming one makes entries saved under the old name
// unknown on the next load.
std::string_view ActionName(Action action) {
    switch (action) {
        case Action::Left:
            return "left";
        case Action::Right:
            return "right";
        case Action::Pause:
            return "pause";
    }
    return "";
}

std::string_view KeyName(platform::Key key) {
    using platform::Key;
    switch (key) {
        case Key::Left:
            return "LEFT";
        case Key::Right:
            return "RIGHT";
        case Key::Up:
            return "UP";
        case Key::Down:
            return "DOWN";
        case Key::A:
            return "A";
        case Key::D:
            return "D";
        case Key::W:
            return "W";
        case Key::S:
            return "S";
        case Key::Escape:
            return "ESCAPE";
        case Key::Space:
            return "SPACE";
        case Key::Return:
            return "RETURN";
        case Key::P:
            return "P";
        case Key::M:
            return "M";
        case Key::F1:
            return "F1";
        case Key::Count:
            break;
    }
    return "";
}

// Some names, such as A and UP, also name keys. They stay apart because pad entries have their own
// profile key and are looked up only among pad buttons.
std::string_view PadButtonName(platform::PadButton button) {
    using platform::PadButton;
    switch (button) {
        case PadButton::A:
            return "A";
        case PadButton::B:
            return "B";
        case PadButton::X:
            return "X";
        case PadButton::Y:
            return "Y";
        case PadButton::Back:
            return "BACK";
        case PadButton::Start:
            return "START";
        case PadButton::LeftShoulder:
            return "LB";
        case PadButton::RightShoulder:
            return "RB";
        case PadButton::DpadUp:
            return "UP";
        case PadButton::DpadDown:
            return "DOWN";
        case PadButton::DpadLeft:
            return "LEFT";
        case PadButton::DpadRight:
            return "RIGHT";
        case PadButton::Count:
            break;
    }
    return "";
}

ControlBindings::ControlBindings() {
    // The slots follow Index order: left, right, pause. On the pad only pause has a default; an
    // empty slot means no button.
    keys = {platform::Key::Left, platform::Key::Right, platform::Key::P};
    pads = {std::nullopt, std::nullopt, platform::PadButton::Start};
}

ControlBindings ControlBindings::Load(platform::SettingsStore& store, platform::Log& log) {
    ControlBindings b;
    platform::ArrayPrefs prefs(store, log);
    // Without a stored list the defaults from the constructor stay in place.
    if (store.HasKey(keys::kKeyBindings))
        ReadEntries<platform::Key>(
            prefs.GetStringArray(keys::kKeyBindings), [&](Action a, platform::Key k) { b.BindKey(a, k); },
            &KeyNamed, log, keys::kKeyBindings);
    if (store.HasKey(keys::kPadBindings))
        ReadEntries<platform::PadButton>(
            prefs.GetStringArray(keys::kPadBindings),
            [&](Action a, platform::PadButton p) { b.BindPad(a, p); }, &PadNamed, log, keys::kPadBindings);
    return b;
}

void ControlBindings::Save(platform::SettingsStore& store, platform::Log& log) const {
    const ControlBindings defaults;
    std::vector<std::string> keyEntries, padEntries;
    for (Action a : kActions) {
        if (key(a) != defaults.key(a) && key(a))
            keyEntries.push_back(std::string(ActionName(a)) + ":" + std::string(KeyName(*key(a))));
        // An empty slot is not written. If left takes START from pause, only left:START is saved,
        // and BindPad empties pause again when it is loaded.
        if (pad(a) != defaults.pad(a) && pad(a))
            padEntries.push_back(std::string(ActionName(a)) + ":" + std::string(PadButtonName(*pad(a))));
    }
    platform::ArrayPrefs prefs(store, log);
    store.Transaction([&] {
        // With nothing to store, the old list has to go, or the next Load would bring back
        // bindings since reset to the defaults.
        if (keyEntries.empty())
            store.DeleteKey(keys::kKeyBindings);
        else
            prefs.SetStringArray(keys::kKeyBindings, keyEntries);
        if (padEntries.empty())
            store.DeleteKey(keys::kPadBindings);
        else
            prefs.SetStringArray(keys::kPadBindings, padEntries);
    });
}

void ControlBindings::BindKey(Action a, platform::Key key) {
    // The swap comes first, while the action's slot still holds its old key. From the defaults,
    // binding left to RIGHT gives right the LEFT key.
    if (const auto other = ActionOfKey(key); other && *other != a) keys[Index(*other)] = keys[Index(a)];
    keys[Index(a)] = key;
}

void ControlBindings::BindPad(Action a, platform::PadButton button) {
    // Here the exchanged value may be empty, in which case the other action is left without a
    // button.
    if (const auto other = ActionOfPad(button); other && *other != a) pads[Index(*other)] = pads[Index(a)];
    pads[Index(a)] = button;
}

std::optional<Action> ControlBindings::ActionOfKey(platform::Key k) const {
    for (Action a : kActions)
        if (keys[Index(a)] == k) return a;
    return std::nullopt;
}

std::optional<Action> ControlBindings::ActionOfPad(platform::PadButton b) const {
    // Empty slots never match, since an empty optional is not equal to any button.
    for (Action a : kActions)
        if (pads[Index(a)] == b) return a;
    return std::nullopt;
}

// True only while left and right have their default arrow keys and neither A nor D is bound. Pause
// on SPACE keeps it true; pause on A makes it false.
bool ControlBindings::AlternateKeys() const {
    // Not while A or D was bound to something itself.
    return keys[0] == platform::Key::Left && keys[1] == platform::Key::Right &&
           !ActionOfKey(platform::Key::A) && !ActionOfKey(platform::Key::D);
}

}  // namespace lr::settings
