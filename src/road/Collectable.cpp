/*
 * Takes a pickup from the road back to its pool. Being left behind or falling leads straight to
 * ItemDisable, while a collected one goes through Collect, the animation and CollectAnimationDone
 * first. The clone's root, one level above this object, is what gets moved and switched off.
 */
#include "road/Collectable.h"

#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "run/Player.h"

namespace lr::road {

platform::SceneObject* Collectable::CloneRoot() const {
    return object().parent();
}

void Collectable::OnStart() {
    player = world().FindWithTag("Player");
    playerComponent = player ? player->Get<run::Player>() : nullptr;
    if (platform::SceneObject* root = CloneRoot()) originalParent = root->parent();
}

void Collectable::OnUpdate() {
    if (!player || !playerComponent || playerComponent->isDead) return;
    const glm::vec3 p = transform().position();
    if (p.z < player->transform.position().z - 20.0f || p.y < -5.0f) ItemDisable();
}

void Collectable::Collect() {
    collected = true;
    if (platform::SceneObject* root = CloneRoot(); root && player) root->SetParent(player, true);
    if (animator) animator->SetBool("collected", true);
}

void Collectable::CollectAnimationDone() {
    if (player)
        if (auto* particles = player->Get<platform::ParticleEmitter>()) particles->Emit(5);
    ItemDisable();
}

void Collectable::ItemDisable() {
    platform::SceneObject* root = CloneRoot();
    if (!root) return;
    // Back under its old parent before it goes inactive; otherwise the free clone would stay
    // attached to the car.
    if (originalParent) root->SetParent(originalParent, true);
    root->SetActive(false);
}

}  // namespace lr::road
