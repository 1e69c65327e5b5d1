#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace lr::platform {

class BoxCollider;
class PhysicsBody;

// The rigid-body simulation of one World (added by the first BoxCollider created in it).
// Each fixed step, after every behaviour's FixedUpdate:
//  1. colliders that became inactive, disabled or destroyed leave, new and re-activated ones
//     join; kinematic and static colliders move to their objects' world transforms;
//  2. one simulation step of exactly dt;
//  3. dynamic bodies write their pose back to their objects;
//  4. the contacts that began in this step are delivered: OnTriggerEnter when a trigger
//     starts overlapping another collider, OnCollisionEnter when two solid colliders start
//     touching, to the active behaviours of both objects, each getting the other's collider.
// Pairs without a moving body in them (static against static) report nothing, and so do
// solid pairs where neither side is dynamic. Contacts are collected before any is delivered,
// so a callback may deactivate or destroy objects or switch bodies; a pair whose collider is
// no longer active by its turn is skipped.
class PhysicsWorld final : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(World& world, float dt) override;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);

    // Colliders (active, enabled) whose boxes, at their objects' current transforms, overlap
    // the sphere or the oriented box. Appends to out in the order the colliders were created.
    void OverlapSphere(const glm::vec3& center, float radius, std::vector<BoxCollider*>& out,
                       bool includeTriggers = true) const;
    void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                    std::vector<BoxCollider*>& out, bool includeTriggers = true) const;

    // Colliders in the simulation after the last step or refresh.
    std::size_t SimulatedCount() const;
    std::uint64_t StepCount() const;

    struct Impl;

private:
    friend class BoxCollider;
    friend class PhysicsBody;
    std::unique_ptr<Impl> impl;
};

}  // namespace lr::platform
