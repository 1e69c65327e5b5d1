#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Behaviour.h"

namespace lr::platform {

class PhysicsBody;
class PhysicsWorld;
namespace detail {
struct ColliderEntry;
}

// A box in the physics world, placed by its object's transform and scaled by its lossy scale.
// Without a PhysicsBody on the same object it is static (the ground, a coin); with one it is
// kinematic or dynamic as the body says. A trigger reports overlaps and never pushes anything.
// The collider takes part while its object is active in the hierarchy and `enabled` is set;
// field changes are picked up at the next physics step (the setters apply them at once).
class BoxCollider final : public Behaviour {
public:
    glm::vec3 size{1.0f};    // edge lengths in the object's own units
    glm::vec3 center{0.0f};  // box centre in the object's own space
    bool isTrigger = false;

    BoxCollider() = default;
    ~BoxCollider() override;

    void SetTrigger(bool trigger);
    void SetSize(const glm::vec3& newSize);
    void SetCenter(const glm::vec3& newCenter);

    // The body on the same object (nullptr: a static collider).
    PhysicsBody* attachedBody() const;
    // Simulated right now (active, enabled, registered with the physics world).
    bool inSimulation() const;

    // The box in world space from the object's current transform.
    glm::vec3 worldCenter() const;
    glm::vec3 worldHalfExtents() const;
    glm::quat worldRotation() const;

    void OnCreate() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    PhysicsWorld* physics = nullptr;
    detail::ColliderEntry* entry = nullptr;
};

}  // namespace lr::platform
