#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
}
namespace lr::run {
class Player;
}

namespace lr::road {

// On the root of each road segment: returns the segment to its pool once the car is far past.
class MapTrackBehaviour : public platform::Behaviour {
public:
    // authored
    bool hasWall = false;

    // run-time
    platform::SceneObject* player = nullptr;
    run::Player* playerComponent = nullptr;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace lr::road
