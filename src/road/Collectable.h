#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "run/RoadPieces.h"

namespace lr::platform {
class SceneObject;
class AnimationController;
}  // namespace lr::platform
namespace lr::run {
class Player;
}

namespace lr::road {

// On a direct child of each coin and gem clone: returns the pickup to its pool when it is left
// behind or falls off, and on pickup rides along with the car during its collect animation.
class Collectable : public platform::Behaviour, public run::Pickup {
public:
    // authored
    std::string collectableName;

    // run-time
    bool collected = false;
    platform::SceneObject* player = nullptr;
    run::Player* playerComponent = nullptr;

    // authored
    platform::AnimationController* animator = nullptr;

    // run-time: the pool object the clone's root goes back under
    platform::SceneObject* originalParent = nullptr;

    void OnStart() override;
    void OnUpdate() override;

    const std::string& PickupName() const override { return collectableName; }
    void Collect() override;
    // Called by the event at the end of the collect animation.
    void CollectAnimationDone();
    void ItemDisable();

private:
    platform::SceneObject* CloneRoot() const;
};

}  // namespace lr::road
