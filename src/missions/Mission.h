#pragma once

#include <memory>
#include <string>
#include <vector>

#include "missions/DifficultyGoals.h"
#include "missions/MissionType.h"
#include "missions/Rarity.h"
#include "profile/SpriteRef.h"

namespace lr::missions {

class MissionUI;

// A mission template of the pool, or an active mission drawn from one.
class Mission {
public:
    int id = 0;
    MissionType type = MissionType::CollectCoins;
    // Rich-text format: {0} the goal; for accumulative missions {1} the amount still missing.
    std::string description;
    bool isAccumulative = false;
    // The template's steps, easiest first; shared by every copy made from the template.
    std::shared_ptr<const std::vector<DifficultyGoals>> difficultyGoals =
        std::make_shared<const std::vector<DifficultyGoals>>();
    DifficultyGoals selectedDifficultyGoals;
    bool completed = false;
    profile::SpriteRef icon;
    MissionUI* missionUI = nullptr;
    Rarity rarity{};  // 0 until drawn

    // A fresh copy: not completed, without a row, with its own selected goals.
    Mission Clone() const;

    // Draws the mission into its row (nothing without one). The completion stamp takes the
    // icon and colours of GlobalController::instance.
    void RefreshUI(bool forceCompleted);
    void RefreshUI() { RefreshUI(completed); }

    // The description with its placeholders filled, as the row shows it.
    std::string FormattedDescription() const;
    // The same into `out`, reusing its room.
    void FormatDescription(std::string& out) const;
};

// The caption a row shows for a rarity ("COMMON MISSION" for anything unknown).
const char* RarityCaption(Rarity rarity);

}  // namespace lr::missions
