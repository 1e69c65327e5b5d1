#include "run/CameraBehaviour.h"

#include <algorithm>
#include <glm/common.hpp>

#include "platform/anim/AnimationController.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "run/Player.h"

namespace lr::run {

void CameraBehaviour::OnStart() {
    LR_CHECK_LINK(*this, player);
    LR_CHECK_LINK(*this, playerComponent);
    LR_CHECK_LINK(*this, cameraComponent);
    if (cameraComponent) initialFOV = cameraComponent->fieldOfView;
}

void CameraBehaviour::OnLateUpdate() {
    if (!playerComponent) return;
    if (cameraComponent) {
        const float target = initialFOV + 0.5f * playerComponent->additionalSpeed;
        const float t = std::clamp(world().time.deltaTime * 10.0f, 0.0f, 1.0f);
        cameraComponent->fieldOfView = glm::mix(cameraComponent->fieldOfView, target, t);
    }
    if (playerComponent->isDead && !wreckFramed && phases) {
        wreckFramed = true;
        const bool facingBack = phases->IsState("Helicopter") || phases->IsState("Turn To Helicopter");
        phases->SetTrigger(facingBack ? "Wreck Facing Back" : "Wreck");
    }
    if (!playerComponent->isDead && player) {
        const glm::vec3 here = transform().position();
        transform().SetPosition({here.x, here.y, player->transform.position().z + startingPosition.z});
    }
}

}  // namespace lr::run
