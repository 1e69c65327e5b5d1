#include "profile/LevelSystem.h"

#include <algorithm>
#include <cmath>

#include "profile/Bounded.h"

namespace lr::profile {

LevelSystem::LevelSystem(int _level, int _experience, int _resets) {
    // Whatever a profile holds, the system starts inside its ranges: a level beyond 99 would
    // have no span to fill, and a rank beyond the last one no badge.
    level = Bound(_level, kMinLevel, kMaxLevel);
    resets = Bound(_resets, 0, kMaxRank);
    const int span = GetTotalLevelExperience(level);
    experience = Bound(_experience, 0, span - 1);
    experienceToNextLevel = span - experience;
}

int LevelSystem::GetTotalLevelExperience(int calcLevel) {
    if (calcLevel <= 0) return 0;
    calcLevel = std::min(calcLevel, kMaxLevel);  // no level lies beyond; keeps the walk short
    const float growth = 1.0f + EXP_MODIFICATOR / 100.0f;
    // Each span is rounded up before the next one grows from it, so the chain has to be
    // walked from level 1; a closed formula drifts by a point here and there.
    int span = static_cast<int>(BASE_LEVEL_EXP);
    for (int l = 2; l <= calcLevel; ++l) {
        const float grown = static_cast<float>(span) * growth;
        span = static_cast<int>(std::ceil(grown));
    }
    return span;
}

std::pair<bool, bool> LevelSystem::AddExperience(int exp, bool leveledUp, bool rankUp) {
    exp = std::max(exp, 0);
    while (exp >= experienceToNextLevel) {
        level += 1;
        if (level > kMaxLevel) {
            level = 1;
            // The last rank is kept once reached: the levels go round again without it rising.
            resets = std::min(resets + 1, kMaxRank);
            rankUp = true;
        }
        exp -= experienceToNextLevel;
        experience = 0;
        experienceToNextLevel = GetTotalLevelExperience(level);
        leveledUp = true;
    }
    experienceToNextLevel -= exp;
    experience += exp;
    return {leveledUp, rankUp};
}

float LevelSystem::GetCurrentPercentage() const {
    return static_cast<float>(experience) / static_cast<float>(GetTotalLevelExperience(level));
}

const SpriteRef* LevelSystem::GetResetSprite(int resetLevel) const {
    const int rank = resets + resetLevel;
    if (rank < 0 || !resetImages || resetImages->empty()) return nullptr;
    for (const auto& badge : *resetImages)
        if (badge.reset == rank) return &badge.image;
    return &resetImages->back().image;
}

std::string LevelSystem::GetCurrentResetUnlocks() const {
    if (resets < 1 || !resetImages) return {};
    for (const auto& badge : *resetImages)
        if (badge.reset == resets) return badge.unlocks;
    return {};
}

}  // namespace lr::profile
