#pragma once

// The settings screen's values as every layer reads them: each key of audio/ProfileKeys.h with
// its default and the values it may take. A missing key reads as the default, so a profile from
// before the screen plays as it did; an edited profile's value out of range reads as the
// nearest allowed one (volumes) or as the default (the choices), never as something the screen
// could not show.

#include <array>
#include <span>
#include <string_view>

#include "audio/ProfileKeys.h"

namespace lr::settings {

inline constexpr int kDefaultVolume = 100;
inline constexpr std::array<int, 3> kTextSizes = {100, 125, 150};
inline constexpr std::array<int, 3> kGameSpeeds = {100, 85, 70};
inline constexpr std::array<int, 3> kTrafficLevels = {100, 75, 50};
// 0: as big as every other text (the text size); else percent of their first size.
inline constexpr std::array<int, 4> kCaptionSizes = {0, 100, 150, 200};
inline constexpr int kCaptionStrip = 1, kCaptionSolid = 2, kCaptionNone = 0;
inline constexpr std::array<int, 3> kCaptionBackgrounds = {kCaptionStrip, kCaptionSolid, kCaptionNone};
// 100: any sideways movement of a moving finger is a swipe, as the game always did; each
// step above asks the finger to travel further (see run::InputManager::SwipeThresholdPixels).
inline constexpr std::array<int, 4> kSwipeDistances = {100, 200, 300, 400};

// One of `allowed` (the first is the default).
inline int Choice(platform::SettingsStore& store, std::string_view key, std::span<const int> allowed) {
    if (!store.HasKey(key)) return allowed.front();
    const int value = store.GetInt(key);
    for (int a : allowed)
        if (a == value) return a;
    return allowed.front();
}

// 0..100.
inline int Volume(platform::SettingsStore& store, std::string_view key) {
    if (!store.HasKey(key)) return kDefaultVolume;
    const int value = store.GetInt(key);
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

// A 0/1 option that is off until switched on (unlike the four original switches, which are on
// until switched off).
inline bool Option(platform::SettingsStore& store, std::string_view key) {
    return store.HasKey(key) && store.GetInt(key) == 1;
}

inline int MusicVolume(platform::SettingsStore& store) {
    return Volume(store, keys::kMusicVolume);
}
inline int EffectsVolume(platform::SettingsStore& store) {
    return Volume(store, keys::kEffectsVolume);
}
inline int TextSize(platform::SettingsStore& store) {
    return Choice(store, keys::kTextSize, kTextSizes);
}
inline int GameSpeed(platform::SettingsStore& store) {
    return Choice(store, keys::kGameSpeed, kGameSpeeds);
}
inline int Traffic(platform::SettingsStore& store) {
    return Choice(store, keys::kTraffic, kTrafficLevels);
}
inline int SwipeDistance(platform::SettingsStore& store) {
    return Choice(store, keys::kSwipeDistance, kSwipeDistances);
}
inline bool ReducedMotion(platform::SettingsStore& store) {
    return Option(store, keys::kReducedMotion);
}
inline bool HighContrast(platform::SettingsStore& store) {
    return Option(store, keys::kHighContrast);
}
inline bool Captions(platform::SettingsStore& store) {
    return Option(store, keys::kCaptions);
}
inline bool LeftHanded(platform::SettingsStore& store) {
    return Option(store, keys::kLeftHanded);
}
inline int CaptionSize(platform::SettingsStore& store) {
    return Choice(store, keys::kCaptionSize, kCaptionSizes);
}
inline int CaptionBackground(platform::SettingsStore& store) {
    return Choice(store, keys::kCaptionBackground, kCaptionBackgrounds);
}
inline bool Practice(platform::SettingsStore& store) {
    return Option(store, keys::kPractice);
}
inline bool AssistedSteering(platform::SettingsStore& store) {
    return Option(store, keys::kAssistedSteering);
}
inline bool MonoSound(platform::SettingsStore& store) {
    return Option(store, keys::kMonoSound);
}
inline bool InputBuffer(platform::SettingsStore& store) {
    return Option(store, keys::kInputBuffer);
}

// The choice after `current` in `allowed`, wrapping round: what one press of a choice row does.
inline int NextChoice(std::span<const int> allowed, int current) {
    for (std::size_t i = 0; i < allowed.size(); ++i)
        if (allowed[i] == current) return allowed[(i + 1) % allowed.size()];
    return allowed.front();
}

}  // namespace lr::settings
