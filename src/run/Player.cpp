#include "run/Player.h"

#include <algorithm>
#include <cmath>

#include "audio/PlayerSettings.h"
#include "missions/MissionType.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Wiring.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/TrailEffect.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/InputManager.h"
#include "run/Lanes.h"
#include "run/RunServices.h"

namespace lr::run {

using missions::MissionType;

void Player::OnStart() {
    LR_CHECK_LINK(*this, animator);
    LR_CHECK_LINK(*this, gameManager);
    LR_CHECK_LINK(*this, inputManager);
    LR_CHECK_LINK(*this, playerWrapper);
    LR_CHECK_LINK(*this, trailRenderer);
    crashScratch.reserve(64);
    body = Get<platform::PhysicsBody>();
    box = Get<platform::BoxCollider>();
    if (auto* global = Global()) {
        for (auto& car : global->cars) {
            if (!car.selected) continue;
            // A car authored without a body drives on invisibly.
            if (platform::SceneObject* mount = object().Child(0); mount && car.carTemplate)
                world().Clone(car.carTemplate, mount);
            break;
        }
    }
    sidewardSpeed = sidewardSpeed * UpgradeValue(profile::UpgradeId::Steering);
    if (animator) animator->speed = sidewardSpeed;
    accelerationSpeed = accelerationSpeed * UpgradeValue(profile::UpgradeId::Acceleration);
    assist = settings::AssistedSteering(*world().store);
    assistScratch.reserve(64);
}

void Player::OnUpdate() {
    coinSoundCoolDown += world().time.deltaTime;
    if (spareLeft > 0) {
        // On the run's clock: a paused run keeps the car where its blink was.
        spareLeft -= world().time.deltaTime;
        platform::SceneObject* body = object().Child(0);
        // Five blinks a second: plainly a blink, far below any flash that could harm.
        const bool shown = spareLeft <= 0 || std::fmod(spareLeft, 0.2f) < 0.1f;
        if (body && body->activeSelf() != shown) body->SetActive(shown);
    }
}

void Player::OnFixedUpdate() {
    const float d = world().time.fixedDeltaTime;
    if (trailRenderer) trailRenderer->emitting = additionalSpeed > 10;

    if (isDead) {
        actualSpeed = actualSpeed > 0 ? actualSpeed - 2 : 0;
        return;
    }

    if (animator && inputManager && !animator->IsInTransition(0)) {
        const bool missiles = gameManager && gameManager->gameSection == GameSection::Missiles;
        MovementDirection move = inputManager->TakeMovement();
        if (move == MovementDirection::None && assist) move = AssistedMove();
        switch (move) {
            case MovementDirection::Right:
                animator->ResetTrigger(missiles ? "Forward" : "Left");
                animator->SetTrigger(missiles ? "Backward" : "Right");
                break;
            case MovementDirection::Left:
                animator->ResetTrigger(missiles ? "Backward" : "Right");
                animator->SetTrigger(missiles ? "Forward" : "Left");
                break;
            case MovementDirection::None:
                break;
        }
    } else if (animator && inputManager) {
        inputManager->WhileChangingLane();
    }

    if (assistWait > 0) assistWait -= d;

    if (forwardSpeed >= maxForwardSpeed)
        forwardSpeed = maxForwardSpeed;
    else
        forwardSpeed += accelerationSpeed + additionalAcceleration;

    actualSpeed = forwardSpeed + additionalSpeed + difficultySpeedIncrease;
    if (playerWrapper)
        playerWrapper->transform.Translate({0.0f, 0.0f, actualSpeed * d}, platform::Space::World);
    difficultySpeedIncrease += d * difficultySpeed;

    if (additionalAcceleration > 0)
        additionalAcceleration -= 0.5f * forwardSpeed * d;
    else
        additionalAcceleration = 0;

    if (additionalSpeed > 0)
        additionalSpeed -= 0.5f * additionalSpeed * d;
    else
        additionalSpeed = 0;
}

MovementDirection Player::AssistedMove() {
    // The rockets' lanes are the player's to read: the assist dodges traffic only.
    if (assistWait > 0 || !gameManager || gameManager->gameSection == GameSection::Missiles)
        return MovementDirection::None;
    const glm::vec3 car = transform().position();
    int lane = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(car.x - kLaneX[i]) < std::fabs(car.x - kLaneX[lane])) lane = i;
    if (std::fabs(car.x - kLaneX[lane]) > 0.3f) return MovementDirection::None;  // still moving
    const float speed = std::max(actualSpeed, 1.0f);
    constexpr float kCarLength = 4.5f;
    const float danger = speed * assistReactSeconds + kCarLength;
    // A lane to move into must not be about to hit the car itself, by a car's length to spare;
    // of two such lanes the one whose traffic is farther off (as far as twice that) is taken.
    const float clear = danger + kCarLength;
    float nearest[3] = {1e9f, 1e9f, 1e9f};  // metres to each lane's first car ahead
    assistScratch.clear();
    world().FindAllWithTag("Enemy", assistScratch);
    for (platform::SceneObject* enemy : assistScratch) {
        if (!enemy->activeInHierarchy()) continue;
        const glm::vec3 at = enemy->transform.position();
        const float ahead = at.z - car.z;
        // One alongside or just behind blocks its lane too.
        if (ahead < -kCarLength || ahead > 2 * clear) continue;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(at.x - kLaneX[i]) < 2.0f) nearest[i] = std::min(nearest[i], ahead);
    }
    if (nearest[lane] > danger) return MovementDirection::None;
    int to = -1;
    for (const int side : {lane - 1, lane + 1})
        if (side >= 0 && side < 3 && nearest[side] > clear && (to < 0 || nearest[side] > nearest[to]))
            to = side;
    if (to < 0) return MovementDirection::None;
    assistWait = assistEvery;
    ++assistedChanges;
    return to > lane ? MovementDirection::Right : MovementDirection::Left;
}

void Player::OnTriggerEnter(platform::BoxCollider& other) {
    if (isDead) return;
    platform::SceneObject& hit = other.object();
    if (hit.tag == "Enemy") {
        Dead(&hit);
    } else if (hit.tag == "Collectable") {
        Collect(hit);
    } else if (hit.tag == "Boost") {
        if (gameManager) {
            // Raised before the mission checks, which are given the total including this boost.
            gameManager->boostsCollected += 1;
            if (auto* global = Global()) {
                global->MissionCheck(MissionType::PickUpBoosts, gameManager->boostsCollected, 0);
                global->MissionCheck(MissionType::PickUpBoostsAccumulative, gameManager->boostsCollected, 0);
            }
        }
        Boost();
    } else if (hit.tag == "Obstacle") {
        const glm::vec3 side = world().random.Value() < 0.5f ? glm::vec3(-1, 0, 0) : glm::vec3(1, 0, 0);
        // At speed 40 the impulse is 40 forward and 1 to a random side. It is not scaled by mass,
        // unlike the wreck's.
        if (auto* cone = hit.GetInChildren<platform::PhysicsBody>())
            cone->AddImpulse(glm::vec3(0, 0, 1) * actualSpeed + side);
        PlaySound("Cone Hit");
        if (gameManager) {
            gameManager->conesHit += 1;
            gameManager->lastConeHittedAt = gameManager->distanceTraveled;
            if (auto* global = Global()) global->MissionCheck(MissionType::ConeHit, gameManager->conesHit, 0);
        }
    }
}

void Player::Collect(platform::SceneObject& collectable) {
    auto* pickup = collectable.Get<Pickup>();
    if (!pickup) return;
    pickup->Collect();
    const std::string& name = pickup->PickupName();
    if (name == "coins") {
        // Limits only the sound; coins picked up in quick succession are all credited.
        if (coinSoundCoolDown >= maxCoinSoundCoolDown) {
            coinSoundCoolDown = 0;
            PlayOneShot("Coin Pick Up");
        }
        if (gameManager) gameManager->Collected("coins");
    } else if (name == "sapphires") {
        PlayOneShot("Gem Pick Up");
        if (gameManager) gameManager->Collected("sapphires");
    }
}

void Player::Boost() {
    PlayOneShot("Boost");
    additionalSpeed += kBoostSpeed;
    additionalAcceleration += kBoostAcceleration;
}

void Player::Spare() {
    if (spareLeft > 0) return;  // still driving through the last one
    spareLeft = spareSeconds;
    if (gameManager) gameManager->practiceCrashes += 1;
    PlayOneShot("Cone Hit");
}

void Player::Dead(platform::SceneObject* cause) {
    if (isDead) return;
    if (gameManager && gameManager->practice) {
        Spare();
        return;
    }
    isDead = true;
    crashedInto = cause;
    if (body) body->SetKinematic(false);
    if (box) box->SetTrigger(false);

    // Traffic turns solid and dynamic, so the wreck and the cars push each other.
    crashScratch.clear();
    world().FindAllWithTag("Enemy", crashScratch);
    for (platform::SceneObject* enemy : crashScratch) {
        if (!enemy->activeInHierarchy()) continue;
        auto* collider = enemy->Get<platform::BoxCollider>();
        if (!collider) continue;
        collider->SetTrigger(false);
        if (auto* enemyBody = enemy->Get<platform::PhysicsBody>()) enemyBody->SetKinematic(false);
    }

    // The wreck carries on at the speed it crashed with: an impulse in proportion to the car's
    // mass, so a heavy car flies on as far as a light one would.
    if (body) body->AddImpulse(glm::vec3(0, 0, 1) * actualSpeed * std::max(body->mass, 1e-4f));
    if (animator) animator->enabled = false;
    PlayOneShot("Crash");
    if (gameManager) gameManager->Dead();
}

}  // namespace lr::run
