#pragma once

#include <string>
#include <utility>
#include <vector>

#include "profile/ResetImage.h"

namespace lr::profile {

// Level 1..99 inside a rank ("resets"); experience is counted inside the current level.
// The spans are computed in single precision because the stored profiles of every build
// were produced that way: span(99) = 23718 and a whole rank takes 676970.
class LevelSystem {
public:
    static constexpr float EXP_MODIFICATOR = 3.5f;
    static constexpr float BASE_LEVEL_EXP = 800.0f;

    int experience = 0;
    int level = 1;
    int experienceToNextLevel = 0;
    int resets = 0;
    // The badges, shared with GlobalController::resetImages (a scratch system has none).
    const std::vector<ResetImage>* resetImages = nullptr;

    LevelSystem(int _level, int _experience, int _resets);

    // The experience the level needs in full; 0 for levels of 0 and below.
    static int GetTotalLevelExperience(int calcLevel);

    // Returns (leveled up, ranked up); every caller starts both at false.
    std::pair<bool, bool> AddExperience(int exp, bool leveledUp = false, bool rankUp = false);

    float GetCurrentPercentage() const;

    // The badge of rank resets + resetLevel; nullptr below rank 0 or without badges.
    const SpriteRef* GetResetSprite(int resetLevel) const;

    std::string GetCurrentResetUnlocks() const;
};

}  // namespace lr::profile
