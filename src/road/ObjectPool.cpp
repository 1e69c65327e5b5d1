/*
 * Hands out clones of one template and grows when none is free. GetInactiveFromPool returns its
 * clone still inactive, so the caller has to activate it, usually through ResetObject, before
 * asking again; GetResetedObject does both steps.
 */
#include "road/ObjectPool.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::road {

void ObjectPool::OnStart() {
    // A negative size would turn huge as a size_t, so it counts as zero.
    pool.reserve(pool.size() + static_cast<std::size_t>(startingPoolSize > 0 ? startingPoolSize : 0) + 16);
    for (int i = 0; i < startingPoolSize; ++i) AddNewToPool();
}

platform::SceneObject* ObjectPool::AddNewToPool() {
    platform::SceneObject* clone = world().Clone(objectTemplate, &object());
    if (!clone) return nullptr;
    if (!heightKnown) {
        // Read from the first clone while it still stands where the template put it.
        templateHeight = clone->transform.localPosition.y;
        heightKnown = true;
    }
    clone->SetActive(false);
    pool.push_back(clone);
    return clone;
}

platform::SceneObject* ObjectPool::GetInactiveFromPool() {
    for (platform::SceneObject* o : pool)
        if (!o->activeSelf()) return o;
    return AddNewToPool();
}

void ObjectPool::ResetObject(platform::SceneObject& objectFromPool) {
    objectFromPool.SetActive(true);
}

platform::SceneObject* ObjectPool::GetResetedObject() {
    platform::SceneObject* o = GetInactiveFromPool();
    if (o) ResetObject(*o);
    return o;
}

void ObjectPool::DisableAllObjects() {
    for (platform::SceneObject* o : pool)
        if (o->activeSelf()) o->SetActive(false);
}

std::size_t ObjectPool::ActiveCount() const {
    std::size_t n = 0;
    for (const platform::SceneObject* o : pool)
        if (o->activeSelf()) ++n;
    return n;
}

}  // namespace lr::road
