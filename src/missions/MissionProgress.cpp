/*
 * Banks the progress of the current run into each accumulative mission's total, then saves the
 * active missions once, after the loop, with every total updated.
 */
#include "missions/MissionProgress.h"

#include "profile/Bounded.h"
#include "profile/GlobalController.h"

namespace lr::missions {

void UpdateMissionsProgress(profile::GlobalController& global) {
    for (auto& mission : global.activeMissions) {
        if (!mission.isAccumulative) continue;
        auto& goals = mission.selectedDifficultyGoals;
        goals.oldProgress = profile::AddAmount(goals.oldProgress, goals.newProgress);
        // Zeroed only after banking, so a second call adds nothing twice.
        mission.selectedDifficultyGoals.newProgress = 0;
    }
    global.SaveActiveMissions();
}

}  // namespace lr::missions
