#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class LayoutRect;
class SceneObject;
class SliderView;
class TextLabel;
class World;
}  // namespace lr::platform

namespace lr::menu {

// The SETTINGS panel, over the menu and over the pause screen: one row per setting of the
// profile, each written under its own key the moment it changes and applied at once (the
// volumes to the sources, the text size to every canvas of the world; what belongs to the run
// through `onChanged`).
class SettingsScreen : public platform::Behaviour {
public:
    enum class Kind {
        Switch,      // the four original switches: on until switched off, write 1 or 0
        Option,      // off until switched on, write 1 or 0
        Volume,      // 0..100 in steps of kVolumeStep, a slider that can be dragged
        Choice,      // one of a few percentages, cycled by a press
        KeyBinding,  // the key of `action`: a press waits for the next key
        PadBinding,  // the pad button of `action`: a press waits for the next button
        ResetBindings,
        Language,  // the language shown, in its own name: a press opens the LANGUAGE screen
    };
    struct Row {
        std::string key;
        Kind kind = Kind::Option;
        platform::SceneObject* object = nullptr;
        platform::TextLabel* value = nullptr;
        platform::SliderView* slider = nullptr;
        float baseHeight = 0;  // at 100 % text
        int action = 0;        // a binding row's settings::Action
    };
    static constexpr int kVolumeStep = 10;

    // authored
    platform::SceneObject* panel = nullptr;  // the overlay, inactive while closed
    std::vector<Row> rows;
    // The run's part of a change (the input's settings, the game speed, the HUD's side); the
    // key that changed.
    std::function<void(std::string_view)> onChanged;
    std::function<void()> onClosed;
    // Opens the LANGUAGE screen of the scene; without it the panel has no LANGUAGE row.
    std::function<void()> openLanguages;

    void OnStart() override;
    void Open();
    void Close();
    bool isOpen() const;

    // What a row's buttons do.
    void Toggle(std::string_view key);
    void StepVolume(std::string_view key, int delta);
    void SetVolume(std::string_view key, int percent);
    void Cycle(std::string_view key);
    // A binding row pressed: the next key or pad button (not a touch, which cancels; Escape
    // cancels a key) is bound to its action; an action that had it takes the row's old one.
    void Listen(std::size_t row);
    bool listening() const { return waitingRow >= 0; }
    void ResetBindings();
    // The LANGUAGE screen is the scene's own, under this panel: the panel makes way for it.
    void OpenLanguages();
    void OnUpdate() override;
    // A slider dragged (the refresh's own moves of it are not the player's and are left out).
    void SliderMoved(std::string_view key, float value);

    // The rows' captions and sliders from the profile.
    void Refresh();
    // Every row as tall as its text at the stored size asks.
    void FitRows();

    // The text caption of a row's value as shown ("ON", "85 %").
    std::string ValueText(const Row& row) const;

private:
    Row* Find(std::string_view key);
    void Changed(std::string_view key);
    bool refreshing = false;
    int waitingRow = -1;
    std::int64_t waitingSince = 0;
    void StopListening();
};

// The profile's text size applied to every label of the world.
void ApplyTextSize(platform::World& world);
// The profile's volumes applied to the sound sources.
void ApplyVolumes(platform::World& world);

}  // namespace lr::menu
