#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace lr::platform {

class RenderRegistry;

// How one particle looks: a soft puff (smoke, glow), a hard disc (sparks, confetti) or a
// square chip (debris).
enum class ParticleShape { Soft, Disc, Square };

struct Particle {
    glm::vec3 position{0.0f};  // world or emitter-local, as the emitter's space says
    glm::vec3 velocity{0.0f};
    float age = 0;
    float lifetime = 1;
    float size = 1;  // at birth; sizeOverLife scales it
    float spin = 0;  // billboard rotation, radians
    float life() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

// CPU particles: smoke, sparks, debris, coin glitter. The pool holds maxParticles, fixed when
// the emitter is created, so a running effect allocates nothing; a particle that would not
// fit is dropped. The simulation runs in the animation phase of the frame with or without a
// renderer, so effects end on the game clock in the headless world too.
class ParticleEmitter : public Behaviour {
public:
    // authored
    int maxParticles = 64;
    bool playOnCreate = false;
    bool looping = true;
    float duration = 1;  // emission time of a non-looping play
    float rate = 20;     // particles per second while emitting
    int burst = 0;       // particles at once when Play starts
    float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
    float speedMin = 1, speedMax = 2;
    glm::vec3 direction{0, 1, 0};  // emitter-local; the cone opens around it
    float coneAngle = 25;          // degrees; 180 sends particles everywhere
    float spawnRadius = 0;         // births spread in a sphere of this radius
    glm::vec3 gravity{0.0f};       // world units / s², world space
    float drag = 0;                // velocity loss per second (fraction)
    float sizeMin = 0.3f, sizeMax = 0.5f;
    float sizeOverLife = 1;  // size multiplier reached at the end of life
    Color startColor{1.0f};
    Color endColor{1, 1, 1, 0};    // colour over life; alpha fades by default
    float spinSpeed = 0;           // radians / s
    bool worldSpace = true;        // false: particles move with the emitter
    bool useUnscaledTime = false;  // keeps running while the game is paused
    bool additive = false;         // glows (sparks, flames) instead of covering (smoke)
    ParticleShape shape = ParticleShape::Soft;
    std::uint32_t seed = 0;  // 0: one drawn from the world's effect counter

    ~ParticleEmitter() override;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Stops and removes every particle at once.
    void Clear();
    // n particles now, emitting or not.
    void Emit(int n);
    bool isEmitting() const { return emitting; }
    bool isAlive() const { return emitting || !pool.empty(); }
    std::size_t particleCount() const { return pool.size(); }
    const std::vector<Particle>& particles() const { return pool; }
    // The emitter's world matrix for local-space particles.
    glm::mat4 SpaceMatrix() const;
    Color ColorAt(float life) const;
    float SizeAt(const Particle& p) const;

    // Advances births, motion and deaths by dt (called by the registry each frame).
    void Simulate(float dt);

    // The particle pool is made with the object, so an effect first shown in play (a reward
    // flying on the dead screen) allocates nothing then.
    void Reserve() override;
    void OnCreate() override;
    // A deactivated effect (a pooled explosion put away) comes back empty.
    void OnDisable() override;

private:
    void Spawn();
    float Rand01();
    // The cone's turn from +z onto `direction` and its rim, worked out again only when the
    // authored direction or angle change: a burst of thirty sparks shares them.
    struct Cone {
        bool known = false;
        glm::vec3 direction{0.0f};
        float angle = 0;
        float cosMax = 1;
        glm::quat toAxis{1, 0, 0, 0};
    };
    const Cone& ConeNow();
    Cone cone;

    std::vector<Particle> pool;
    bool emitting = false;
    float elapsed = 0;
    float pendingBirths = 0;
    std::uint32_t rng = 1;
    RenderRegistry* registry = nullptr;
};

}  // namespace lr::platform
