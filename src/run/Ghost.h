#pragma once

#include <cstddef>

#include "platform/core/Behaviour.h"

namespace lr::history {
struct GhostPath;
}

namespace lr::run {

// A recorded car on the road beside the player's: every frame it takes the placement its run
// had at the same moment. It has no collider and no body, draws no random number and changes
// nothing of the run, so a run raced against it plays back the same without it.
class Ghost : public platform::Behaviour {
public:
    // authored: the recording (owned by the run history, which keeps it for the whole run)
    const history::GhostPath* path = nullptr;

    // run-time
    double startTime = 0;
    std::size_t cursor = 0;

    void OnStart() override;
    void OnLateUpdate() override;
};

}  // namespace lr::run
