/*
 * Passes velocity, impulse and sleep requests to the Bullet rigid body of the collider on the same
 * object. The accessors go through Current, which applies pending field changes first, so even a
 * getter can move the collider into or out of the simulation. Velocities set on a non-kinematic
 * body outside the simulation are held until Join reads them.
 */
#include "platform/physics/PhysicsBody.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsImpl.h"

namespace lr::platform {

using detail::ToBt;
using detail::ToGlm;

PhysicsBody::~PhysicsBody() {
    // Null once the physics world has been destroyed first, since its destructor clears this
    // pointer.
    if (physics) physics->impl->UnregisterBody(*this);
}

void PhysicsBody::OnCreate() {
    if (physics) return;
    physics = &world().GetOrAddSystem<PhysicsWorld>();
    // Also links colliders already registered on this object, so either behaviour may be created
    // first.
    physics->impl->RegisterBody(*this);
}

BoxCollider* PhysicsBody::collider() const {
    return object().Get<BoxCollider>();
}

detail::ColliderEntry* PhysicsBody::Current() const {
    BoxCollider* c = collider();
    PhysicsWorld* pw = physics ? physics : world().GetSystem<PhysicsWorld>();
    if (!pw || !c || !c->entry) return nullptr;
    // May call Leave, which zeroes the held velocities; setters therefore call Current before
    // storing theirs.
    pw->impl->Reconcile(*c->entry);
    return c->entry->inWorld ? c->entry : nullptr;
}

glm::vec3 PhysicsBody::velocity() const {
    if (auto* e = Current(); e && e->applied.motion != detail::Motion::Static)
        return ToGlm(e->rigid->getLinearVelocity());
    return heldVelocity;
}

void PhysicsBody::SetVelocity(const glm::vec3& v) {
    auto* e = Current();
    if (e && e->applied.motion == detail::Motion::Dynamic) {
        e->rigid->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping Bullet body.
        e->rigid->activate(true);
    } else if (!isKinematic) {
        heldVelocity = v;
    }
}

glm::vec3 PhysicsBody::angularVelocity() const {
    if (auto* e = Current(); e && e->applied.motion != detail::Motion::Static)
        return ToGlm(e->rigid->getAngularVelocity());
    return heldAngularVelocity;
}

void PhysicsBody::SetAngularVelocity(const glm::vec3& w) {
    auto* e = Current();
    if (e && e->applied.motion == detail::Motion::Dynamic) {
        e->rigid->setAngularVelocity(ToBt(w));
        e->rigid->activate(true);
    } else if (!isKinematic) {
        heldAngularVelocity = w;
    }
}

void PhysicsBody::AddImpulse(const glm::vec3& impulse) {
    auto* e = Current();
    if (e && e->applied.motion == detail::Motion::Dynamic) {
        e->rigid->applyCentralImpulse(ToBt(impulse));
        e->rigid->activate(true);
    } else if (!isKinematic) {
        // Same mass floor as Wanted: impulse 10 at mass 2 adds 5, and mass 0 divides by 1e-4.
        heldVelocity += impulse / std::max(mass, 1e-4f);
    }
}

void PhysicsBody::AddTorqueImpulse(const glm::vec3& impulse) {
    auto* e = Current();
    if (e && e->applied.motion == detail::Motion::Dynamic) {
        e->rigid->applyTorqueImpulse(ToBt(impulse));
        e->rigid->activate(true);
    }
    // Out of the simulation there is no inertia to turn an impulse into a spin; it is dropped.
}

void PhysicsBody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    // Called for its Reconcile, which rejoins the body with the new motion now instead of at the
    // next step.
    Current();
}

bool PhysicsBody::IsSleeping() const {
    auto* e = Current();
    // A pending mass change rejoins the body awake, so this then returns false.
    return e && e->applied.motion == detail::Motion::Dynamic && !e->rigid->isActive();
}

void PhysicsBody::WakeUp() {
    if (auto* e = Current(); e && e->applied.motion == detail::Motion::Dynamic) e->rigid->activate(true);
}

}  // namespace lr::platform
