#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace lr::platform {
class SceneObject;
class ParticleEmitter;
class PhysicsBody;
}  // namespace lr::platform

namespace lr::heli {

// A rocket's explosion: fireball, smoke and sparks with debris thrown outwards and up, each
// piece its own way round the blast. Once played out it is put away under its pool's inactive
// store for the next rocket rather than destroyed, so an attack builds no new objects.
class Explosion : public platform::Behaviour {
public:
    // authored
    float lifetime = 3;  // until it is put away
    float shardSpeed = 7;
    glm::vec3 shardStart{0, 0.4f, 0};  // where the debris sits before the blast, locally
    std::vector<platform::ParticleEmitter*> effects;
    std::vector<platform::PhysicsBody*> shards;
    // The bright part of the blast, and how it looks with reduced motion: a dull orange puff
    // drawn over the road instead of a glow added to it, so the screen never lights up.
    platform::ParticleEmitter* fireball = nullptr;
    platform::Color calmFireball = platform::Rgb(0x8C4426, 0.85f);

    // run-time
    platform::SceneObject* store = nullptr;  // where it waits between blasts (none: destroyed)
    float elapsed = 0;

    void OnStart() override;
    void OnUpdate() override;

    bool putAway() const;
    // Out of the store again: the same blast as a fresh one, at a new place.
    void Replay(const glm::vec3& at, const glm::quat& turn);

private:
    void Throw();
    // Reads the setting at each blast, so a change counts from the next one.
    void Dress();
    bool dressed = false;
    platform::Color fireballStart{1.0f};
    bool fireballAdditive = true;
};

}  // namespace lr::heli
