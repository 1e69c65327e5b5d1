/*
 * Clears the link to a dying row from each active or completed mission that points at it,
 * comparing by address.
 */
#include "missions/MissionUI.h"

#include "profile/GlobalController.h"

namespace lr::missions {

void MissionUI::OnDestroy() {
    auto* global = profile::GlobalController::instance;
    if (!global) return;
    for (auto* list : {&global->activeMissions, &global->completedMissions})
        for (auto& mission : *list)
            if (mission.missionUI == this) mission.missionUI = nullptr;
}

}  // namespace lr::missions
