/*
 * Switches a pickup clone on and clears both marks of its last collection, the flag and the
 * animator's bool, so neither reaches the next placement.
 */
#include "road/CollectablePool.h"

#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "road/Collectable.h"

namespace lr::road {

void CollectablePool::ResetObject(platform::SceneObject& objectFromPool) {
    objectFromPool.SetActive(true);
    auto* collectable = objectFromPool.GetInChildren<Collectable>();
    if (!collectable) return;
    collectable->collected = false;
    if (collectable->animator) collectable->animator->SetBool("collected", false);
}

}  // namespace lr::road
