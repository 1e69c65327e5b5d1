#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsImpl.h"

namespace lr::platform {

BoxCollider::~BoxCollider() {
    if (physics) physics->impl->Unregister(*this);
}

void BoxCollider::OnCreate() {
    if (physics) return;
    physics = &world().GetOrAddSystem<PhysicsWorld>();
    physics->impl->Register(*this);
}

void BoxCollider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    if (physics && entry) physics->impl->Reconcile(*entry);
}

void BoxCollider::SetSize(const glm::vec3& newSize) {
    size = newSize;
    if (physics && entry) physics->impl->Reconcile(*entry);
}

void BoxCollider::SetCenter(const glm::vec3& newCenter) {
    center = newCenter;
    // The body's pose carries the centre; kinematic and static ones pick it up from the object,
    // a dynamic one keeps its object where it is and moves the box.
    if (physics && entry && entry->inWorld && entry->applied.motion == detail::Motion::Dynamic)
        physics->impl->PlaceAtObject(*entry);
}

PhysicsBody* BoxCollider::attachedBody() const {
    if (entry) return entry->body;
    return object().Get<PhysicsBody>();
}

bool BoxCollider::inSimulation() const {
    return entry && entry->inWorld;
}

glm::vec3 BoxCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

glm::vec3 BoxCollider::worldHalfExtents() const {
    return glm::abs(size * transform().lossyScale()) * 0.5f;
}

glm::quat BoxCollider::worldRotation() const {
    return transform().rotation();
}

}  // namespace lr::platform
