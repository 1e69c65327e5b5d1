/*
 * Replays the first explosion that is put away and clones the template only when none is. Prepare
 * fills the pool early, so that Spawn finds explosions waiting.
 */
#include "heli/ExplosionPool.h"

#include "heli/Explosion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::heli {

void ExplosionPool::Spawn(const glm::vec3& at, const glm::quat& turn) {
    for (Explosion* e : pool)
        if (e->putAway()) {
            e->Replay(at, turn);
            return;
        }
    if (!explosion) return;
    platform::SceneObject* made = world().Clone(explosion, at, turn);
    if (auto* e = made ? made->Get<Explosion>() : nullptr) {
        // Set before its lifetime ends: without a store the explosion destroys itself, leaving a
        // dangling pointer in the pool.
        e->store = &object();
        pool.push_back(e);
    }
}

void ExplosionPool::Prepare(int count) {
    if (!explosion) return;
    for (int i = 0; i < count; ++i) {
        // Made among the roots so they are created now, then stored: a stored effect shows nothing.
        platform::SceneObject* made = world().Clone(explosion, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        auto* e = made ? made->Get<Explosion>() : nullptr;
        if (!e) return;
        e->store = &object();
        // Being a child of its store is what makes putAway() true, so Spawn can take it.
        made->SetParent(&object(), true);
        pool.push_back(e);
    }
}

}  // namespace lr::heli
