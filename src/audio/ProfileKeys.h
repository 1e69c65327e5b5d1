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

// The language the player picked on the LANGUAGE screen, as a code ("de", "pt-BR"); written
// only when the player picks one, so the system's language is followed until then.
inline constexpr std::string_view kLanguage = "language";

// The settings screen. Each is an int with the default given, and a missing key reads as that
// default, so a profile from before the screen plays exactly as it did.
// 0-100 percent, on top of the music and sounds switches; default 100.
inline constexpr std::string_view kMusicVolume = "music volume";
inline constexpr std::string_view kEffectsVolume = "effects volume";
// Percent of every text's size: 100, 125 or 150; default 100.
inline constexpr std::string_view kTextSize = "text size";
// 1: no camera shake or swing, no screen flashes, shorter fades; default 0.
inline constexpr std::string_view kReducedMotion = "reduced motion";
// 1: the HUD drawn in its high-contrast colours; default 0.
inline constexpr std::string_view kHighContrast = "high contrast";
// 1: sounds that carry meaning also show as captions (they always do while sounds are off).
inline constexpr std::string_view kCaptions = "captions";
// 1: every sound reaches both ears alike (no panning); default 0.
inline constexpr std::string_view kMonoSound = "mono sound";
// The captions' own size, percent, independent of the text size; 0 (the default): they follow
// the text size as they always did.
inline constexpr std::string_view kCaptionSize = "caption size";
// Behind the captions: 1 (the default) a dark strip, 2 a solid one, 0 none.
inline constexpr std::string_view kCaptionBackground = "caption background";
// 1: runs are practice: a crash does not end them, and they earn and record nothing; default 0.
inline constexpr std::string_view kPractice = "practice";
// 1: the car moves by itself out of a lane about to hit something, into a free one beside it;
// default 0. Runs with it never rank.
inline constexpr std::string_view kAssistedSteering = "assisted steering";
// Percent of the road's usual traffic: 100, 75 or 50; default 100. Runs below 100 never rank.
inline constexpr std::string_view kTraffic = "traffic";
// 1: the pause button and the HUD boxes mirrored for the left thumb; default 0.
inline constexpr std::string_view kLeftHanded = "left handed";
// Percent of the distance a touch must move to be a swipe; default 100 (today's distance).
inline constexpr std::string_view kSwipeDistance = "swipe distance";
// 1: a lane change asked for during a lane change is kept and played right after; default 0.
inline constexpr std::string_view kInputBuffer = "input buffer";
// String arrays of "action:binding", only the bindings the player changed.
inline constexpr std::string_view kKeyBindings = "key bindings";
inline constexpr std::string_view kPadBindings = "pad bindings";
// Percent of the world's time scale: 100, 85 or 70; default 100. Runs below 100 never rank.
inline constexpr std::string_view kGameSpeed = "game speed";

// The leaderboard server, when the player has one: its address (the --server option wins), the
// anonymous player's id, secret token and chosen name, and the ranked runs still to be sent.
inline constexpr std::string_view kServer = "server";
inline constexpr std::string_view kPlayerId = "player id";
inline constexpr std::string_view kPlayerToken = "player token";
inline constexpr std::string_view kPlayerName = "player name";
inline constexpr std::string_view kRankedQueue = "ranked queue";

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
