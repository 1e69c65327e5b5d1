#include <gtest/gtest.h>

#include <string_view>

#include "audio/ProfileKeys.h"

// Every stored profile and replay holds these words: a key renamed here would leave the
// player's balance, cars and settings behind under the old one.
TEST(ProfileKeys, AreTheWordsProfilesAlreadyHold) {
    const struct {
        std::string_view key;
        std::string_view stored;
    } cases[] = {
        {lr::keys::kCoins, "coins"},
        {lr::keys::kSapphires, "sapphires"},
        {lr::keys::kLevel, "level"},
        {lr::keys::kExperience, "experience"},
        {lr::keys::kResets, "Resets"},
        {lr::keys::kMissionPoints, "Mission Points"},
        {lr::keys::kHighscore, "highscore"},
        {lr::keys::kLifes, "lifes"},
        {lr::keys::kTutorial, "tutorial"},
        {lr::keys::kSelectedCar, "Selected Car"},
        {lr::keys::kUnlockedCars, "Unlocked Cars"},
        {lr::keys::kUpgrades, "upgrades"},
        {lr::keys::kMissions, "missions"},
        {lr::keys::kMusic, "music"},
        {lr::keys::kSounds, "sounds"},
        {lr::keys::kVibrate, "vibrate"},
        {lr::keys::kSwipe, "swipe"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.stored);
}
