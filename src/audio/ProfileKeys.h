#pragma once

// The profile's keys, each once. The words are what every stored profile and replay already
// holds, so they never change; a key used through these names cannot be misspelt into a new,
// empty one that reads 0. The file sits in audio/, the lowest of the game's layers, because the
// audio reads two of the switches and every layer above it reads the rest.

#include <string_view>

#include "platform/store/SettingsStore.h"

namespace lr::keys {

// The balances, the level system and the mission points.
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kSapphires = "sapphires";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kExperience = "experience";
inline constexpr std::string_view kResets = "Resets";
inline constexpr std::string_view kMissionPoints = "Mission Points";
// The longest run in meters.
inline constexpr std::string_view kHighscore = "highscore";
// Long runs left before the next video is offered (run::GameManager::lifesToAd).
inline constexpr std::string_view kLifes = "lifes";
// 1 once the first run's tutorial was shown.
inline constexpr std::string_view kTutorial = "tutorial";
// The cars: the one driven and the ids bought (an int array).
inline constexpr std::string_view kSelectedCar = "Selected Car";
inline constexpr std::string_view kUnlockedCars = "Unlocked Cars";
// String arrays: "id:level" per upgrade, and the active missions.
inline constexpr std::string_view kUpgrades = "upgrades";
inline constexpr std::string_view kMissions = "missions";

// The settings switches, read by platform::SwitchOn's one rule.
inline constexpr std::string_view kMusic = "music";
inline constexpr std::string_view kSounds = "sounds";
inline constexpr std::string_view kVibrate = "vibrate";
// On: the car is steered by swiping; off: by tapping a side of the screen.
inline constexpr std::string_view kSwipe = "swipe";

inline bool MusicOn(platform::SettingsStore& store) {
    return platform::SwitchOn(store, kMusic);
}
inline bool SoundsOn(platform::SettingsStore& store) {
    return platform::SwitchOn(store, kSounds);
}
inline bool VibrateOn(platform::SettingsStore& store) {
    return platform::SwitchOn(store, kVibrate);
}
inline bool SwipeOn(platform::SettingsStore& store) {
    return platform::SwitchOn(store, kSwipe);
}
// Any other number than 1 (an edited profile) shows the tutorial again.
inline bool TutorialShown(platform::SettingsStore& store) {
    return store.GetInt(kTutorial) == 1;
}

}  // namespace lr::keys
