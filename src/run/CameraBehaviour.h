#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class Camera;
}  // namespace lr::platform

namespace lr::run {

class Player;

// Keeps the camera at a fixed offset behind the car along the road and widens the view while a
// boost is active.
class CameraBehaviour : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* player = nullptr;
    Player* playerComponent = nullptr;
    glm::vec3 startingPosition{};
    platform::Camera* cameraComponent = nullptr;

    // run-time
    float initialFOV = 0;

    void OnStart() override;
    void OnLateUpdate() override;
};

}  // namespace lr::run
