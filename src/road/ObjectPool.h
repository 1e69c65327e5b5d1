#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::platform {
class SceneObject;
}

namespace lr::road {

// Clones of one template, recycled instead of created and destroyed while the car drives. A
// clone is free exactly when its own active flag is off: whoever deactivates it returns it.
class ObjectPool : public platform::Behaviour {
public:
    // authored
    platform::ObjectTemplate objectTemplate;
    int startingPoolSize = 0;

    // run-time
    std::vector<platform::SceneObject*> pool;
    // The height the template places its root at; objects are laid out on the road at it.
    float templateHeight = 0;

    void OnStart() override;

    platform::SceneObject* AddNewToPool();
    platform::SceneObject* GetInactiveFromPool();
    virtual void ResetObject(platform::SceneObject& objectFromPool);
    platform::SceneObject* GetResetedObject();
    void DisableAllObjects();

    std::size_t ActiveCount() const;

private:
    bool heightKnown = false;
};

}  // namespace lr::road
