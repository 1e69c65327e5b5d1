/*
 * Deactivates its segment once it lies more than 150 units behind the living player; after a crash
 * the road still standing stays in place.
 */
#include "road/MapTrackBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "run/Player.h"

namespace lr::road {

void MapTrackBehaviour::OnStart() {
    player = world().FindWithTag("Player");
    playerComponent = player ? player->Get<run::Player>() : nullptr;
}

void MapTrackBehaviour::OnUpdate() {
    if (!player || !playerComponent) return;
    if (transform().position().z < player->transform.position().z - 150.0f && !playerComponent->isDead)
        object().SetActive(false);
}

}  // namespace lr::road
