#include "run/CameraBehaviour.h"

#include <algorithm>
#include <glm/common.hpp>

#include "menu/Comfort.h"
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
        const char* wreck = facingBack ? "Wreck Facing Back" : "Wreck";
        // Reduced motion: the lens is over the wreck at once instead of rising to it.
        if (menu::ReducedMotion(world()))
            phases->Play(wreck);
        else
            phases->SetTrigger(wreck);
    }
    if (phases && !wreckFramed) CutTheTurn();
    if (!playerComponent->isDead && player) {
        const glm::vec3 here = transform().position();
        transform().SetPosition({here.x, here.y, player->transform.position().z + startingPosition.z});
    }
}

void CameraBehaviour::CutTheTurn() {
    const std::string& from = phases->CurrentStateName();
    const bool toHelicopter = from == "Turn To Helicopter", toCar = from == "Turn To Car";
    // The store is asked only while a turn plays: a second or so per attack.
    if ((!toHelicopter && !toCar) || !menu::ReducedMotion(world())) return;
    // A turn cut short by the next phase blends towards the pose it started from.
    const bool back = phases->IsInTransition();
    // A cut to where the turn ends: the picture never sweeps over the road.
    phases->Play(toHelicopter != back ? "Helicopter" : "Car");
}

}  // namespace lr::run
