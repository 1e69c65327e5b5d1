#pragma once

namespace lr::profile {
class GlobalController;
}

namespace lr::missions {

// The start of a run: what the accumulative missions gathered in the last run is banked
// (oldProgress += newProgress, newProgress = 0) and the missions are saved. GameManager calls
// this once when it starts, before the run begins:
//     missions::UpdateMissionsProgress(*profile::GlobalController::instance);
void UpdateMissionsProgress(profile::GlobalController& global);

}  // namespace lr::missions
