#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class Camera;
class AnimationController;
}  // namespace lr::platform

namespace lr::run {

class Player;

// Keeps the camera at a fixed offset behind the car along the road and widens the view while a
// boost is active. After the crash the rig stays where it was and its lens rises to watch the
// wreck. With reduced motion the lens cuts to each new framing instead of moving to it.
class CameraBehaviour : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* player = nullptr;
    Player* playerComponent = nullptr;
    glm::vec3 startingPosition{};
    platform::Camera* cameraComponent = nullptr;
    // The rig's phase animation: after the crash it gets "Wreck" (or "Wreck Facing Back" while
    // the lens looks back at the helicopter), which lifts the lens over the wreck's road.
    platform::AnimationController* phases = nullptr;

    // run-time
    float initialFOV = 0;
    bool wreckFramed = false;

    void OnStart() override;
    void OnLateUpdate() override;

private:
    // With reduced motion the turn to the helicopter and back is a cut, taken the frame it
    // would begin.
    void CutTheTurn();
};

}  // namespace lr::run
