#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::platform {
class SceneObject;
}

namespace lr::road {

// The road segments, cloned from several templates (with and without walls). Hands out a
// random free segment, and can insist on one without walls for the helicopter attack.
class MapPool : public platform::Behaviour {
public:
    // authored
    std::vector<platform::ObjectTemplate> mapTracks;
    int startingPoolPerTrack = 0;

    // run-time
    std::vector<platform::SceneObject*> pool;

    void OnStart() override;

    platform::SceneObject* AddNewToPool(const platform::ObjectTemplate& newMap);
    platform::SceneObject* GetInactiveFromPool();
    platform::SceneObject* GetResetedObject(bool noWalls);

private:
    bool AnyWallFreeSegment() const;
};

}  // namespace lr::road
