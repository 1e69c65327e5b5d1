#pragma once

#include "road/ObjectPool.h"

namespace lr::road {

// Traffic: a reused car stands still, upright, with a fresh tint, and whooshes again.
class EnemyPool : public ObjectPool {
public:
    void ResetObject(platform::SceneObject& objectFromPool) override;
};

}  // namespace lr::road
