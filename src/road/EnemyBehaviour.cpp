/*
 * Handles a traffic car in two phases split by the player's isDead: before the crash it checks for
 * being overtaken, afterwards it moves the parent, so that the whole car travels and not just this
 * child.
 */
#include "road/EnemyBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::road {

void EnemyBehaviour::OnStart() {
    parent = object().parent();
    player = world().Find("Player");
    playerComponent = player ? player->Get<run::Player>() : nullptr;
}

void EnemyBehaviour::OnFixedUpdate() {
    if (!parent || !player || !playerComponent) return;
    if (playerComponent->isDead) parent->transform.Translate({0.0f, 0.0f, speed}, platform::Space::Self);
    // Being passed at 80 or less leaves the flag clear, so speeding up later can still trigger the
    // sound.
    if (player->transform.position().z - parent->transform.position().z > 0 && !passedByPlayer &&
        !playerComponent->isDead && playerComponent->actualSpeed > 80) {
        passedByPlayer = true;
        // From the car just overtaken, which stands still: it passes to its own side.
        run::PlayOneShotAt("Whoosh", parent->transform.position());
    }
}

void EnemyBehaviour::OnCollisionEnter(platform::BoxCollider& other) {
    if (other.object().tag != "Terrain") enabled = false;
}

}  // namespace lr::road
