#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

namespace lr::platform {

class BoxCollider;
class PhysicsWorld;
namespace detail {
struct ColliderEntry;
}

// Makes the BoxCollider on the same object a moving body. Kinematic: the body follows the
// object's transform (moved by code, an animation or a parent) and pushes dynamic bodies.
// Dynamic: the simulation moves it and writes its pose back to the object each physics step;
// moving such an object by code (or its parent) teleports the body and keeps its velocity.
// A kinematic object moved further than 20 units in one step is taken as placed there (a pooled
// object reused), not as driving there, so it does not strike what it lands next to.
// Deactivating the object takes the body out of the simulation and brings it back at rest.
// The body simulates the object's first BoxCollider; further colliders on the object follow it.
class PhysicsBody final : public Behaviour {
public:
    bool isKinematic = false;
    float mass = 1.0f;  // kilograms; at or below zero counts as a tiny mass
    bool useGravity = true;
    float drag = 0.0f;  // linear velocity loses drag * dt of itself per second
    float angularDrag = 0.05f;

    PhysicsBody() = default;
    ~PhysicsBody() override;

    // Linear velocity in world units per second.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    // Angular velocity in radians per second, world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    // Changes the velocity by impulse / mass at once. Ignored while kinematic.
    void AddImpulse(const glm::vec3& impulse);
    void AddTorqueImpulse(const glm::vec3& impulse);

    // Switches at once; a kinematic body turned dynamic starts from its current pose at rest.
    void SetKinematic(bool kinematic);

    // The collider the body simulates (nullptr: none on the object).
    BoxCollider* collider() const;
    // Dynamic and at rest, so the simulation skips it until something touches or pushes it.
    bool IsSleeping() const;
    void WakeUp();

    void OnCreate() override;

private:
    friend class PhysicsWorld;
    // The simulated entry of the body's collider after applying pending field changes.
    detail::ColliderEntry* Current() const;
    PhysicsWorld* physics = nullptr;
    // Held while the body is out of the simulation (inactive object, kinematic).
    glm::vec3 heldVelocity{0.0f};
    glm::vec3 heldAngularVelocity{0.0f};
};

}  // namespace lr::platform
