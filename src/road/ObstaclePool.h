#pragma once

#include "road/ObjectPool.h"

namespace lr::road {

// Cones: one knocked away earlier comes back upright and at rest at its clone's origin.
class ObstaclePool : public ObjectPool {
public:
    void ResetObject(platform::SceneObject& objectFromPool) override;
};

}  // namespace lr::road
