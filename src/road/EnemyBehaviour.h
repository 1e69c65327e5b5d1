#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
}
namespace lr::run {
class Player;
}

namespace lr::road {

// On a child of each traffic car: whooshes when the car overtakes it fast and, after the
// crash, drives on until it runs into something other than the ground.
class EnemyBehaviour : public platform::Behaviour {
public:
    // authored: forward distance per physics step once the player has crashed
    float speed = 0;

    // run-time
    platform::SceneObject* parent = nullptr;
    bool passedByPlayer = false;
    platform::SceneObject* player = nullptr;
    run::Player* playerComponent = nullptr;

    void OnStart() override;
    void OnFixedUpdate() override;
    void OnCollisionEnter(platform::BoxCollider& other) override;
};

}  // namespace lr::road
