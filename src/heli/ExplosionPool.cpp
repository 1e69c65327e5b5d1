#include "heli/ExplosionPool.h"

#include "heli/Explosion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::heli {

void ExplosionPool::Spawn(const glm::vec3& at, const glm::quat& turn) {
    for (Explosion* e : pool)
        if (!e->object().activeSelf() && !e->object().destroyed()) {
            e->Replay(at, turn);
            return;
        }
    if (!explosion) return;
    platform::SceneObject* made = world().Clone(explosion, at, turn);
    if (auto* e = made ? made->Get<Explosion>() : nullptr) pool.push_back(e);
}

}  // namespace lr::heli
