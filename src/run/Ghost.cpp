#include "run/Ghost.h"

#include "history/GhostPath.h"
#include "history/RunLog.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::run {

void Ghost::OnStart() {
    // The recording's clock starts at its scene's load, so this one does too.
    const auto* log = world().GetSystem<history::RunLog>();
    startTime = log ? log->runStartTime() : world().time.time;
    cursor = 0;
    OnLateUpdate();
}

void Ghost::OnLateUpdate() {
    if (!path) return;
    const auto s = path->At(world().time.time - startTime, cursor);
    object().transform.localPosition = s.position;
    object().transform.localRotation = s.rotation;
}

}  // namespace lr::run
