#include "missions/MissionProgress.h"

#include "profile/GlobalController.h"

namespace lr::missions {

void UpdateMissionsProgress(profile::GlobalController& global) {
    for (auto& mission : global.activeMissions) {
        if (!mission.isAccumulative) continue;
        mission.selectedDifficultyGoals.oldProgress += mission.selectedDifficultyGoals.newProgress;
        mission.selectedDifficultyGoals.newProgress = 0;
    }
    global.SaveActiveMissions();
}

}  // namespace lr::missions
