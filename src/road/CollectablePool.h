#pragma once

#include "road/ObjectPool.h"

namespace lr::road {

// Coins and gems: a reused pickup is waiting on the road again, its collect animation undone.
class CollectablePool : public ObjectPool {
public:
    void ResetObject(platform::SceneObject& objectFromPool) override;
};

}  // namespace lr::road
