/*
 * Simulates one emitter's particles on the CPU, from birth to death. Creation sizes the pool,
 * seeds the generator and joins the render registry, which then drives Simulate each frame:
 * elapsed time turns into births, and what is in the pool is aged, moved and removed. Bursts,
 * manual emission and timed births share one spawn path, so the capacity limit and the order of
 * random draws are the same for each.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace lr::platform {

ParticleEmitter::~ParticleEmitter() {
    if (registry) registry->Remove(this);
}

void ParticleEmitter::Reserve() {
    pool.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
}

void ParticleEmitter::OnCreate() {
    maxParticles = std::max(maxParticles, 0);
    pool.reserve(static_cast<std::size_t>(maxParticles));
    registry = &world().GetOrAddSystem<RenderRegistry>();
    // The effects' own generator: drawing from the world's would shift the game's seeded
    // sequence whenever an effect is added.
    rng = seed ? seed : registry->NextEffectSeed();
    registry->Add(this);
    if (playOnCreate) Play();
}

// The state must not be zero: shifts and xors of zero give zero again, so each draw after that
// would be 0.
float ParticleEmitter::Rand01() {
    // xorshift32: cheap, good enough for sparks, and independent of the game's generator.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // Keeping 24 bits makes the conversion exact in a float, so the result stays in [0, 1) and
    // cannot round up to 1.
    return static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::OnDisable() {
    Clear();
}

void ParticleEmitter::Play() {
    emitting = true;
    elapsed = 0;
    pendingBirths = 0;
    Emit(burst);
}

void ParticleEmitter::Stop() {
    emitting = false;
    pendingBirths = 0;
}

void ParticleEmitter::Clear() {
    Stop();
    pool.clear();
}

void ParticleEmitter::Emit(int n) {
    for (int i = 0; i < n; ++i) Spawn();
}

glm::mat4 ParticleEmitter::SpaceMatrix() const {
    return transform().WorldMatrix();
}

const ParticleEmitter::Cone& ParticleEmitter::ConeNow() {
    // Bit for bit: a different direction or angle, even by the last bit, is worked out anew.
    if (cone.known && std::memcmp(&cone.direction, &direction, sizeof direction) == 0 &&
        std::memcmp(&cone.angle, &coneAngle, sizeof coneAngle) == 0)
        return cone;
    cone.known = true;
    cone.direction = direction;
    cone.angle = coneAngle;
    cone.cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    const glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    cone.toAxis = glm::quat(1, 0, 0, 0);
    // Close to -z the cross product below nearly vanishes and cannot be normalised, so a half turn
    // about x stands in; close to +z the identity is kept for the same reason.
    if (axis.z < -0.9999f)
        cone.toAxis = glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
    else if (axis.z < 0.9999f)
        cone.toAxis = glm::angleAxis(std::acos(axis.z), glm::normalize(glm::cross(glm::vec3(0, 0, 1), axis)));
    return cone;
}

void ParticleEmitter::Spawn() {
    // A dropped birth returns before any draw, so it leaves the generator untouched.
    if (pool.size() >= static_cast<std::size_t>(maxParticles)) return;
    Particle p;
    p.lifetime = lifetimeMin + (lifetimeMax - lifetimeMin) * Rand01();
    p.size = sizeMin + (sizeMax - sizeMin) * Rand01();
    p.spin = Rand01() * glm::two_pi<float>();

    // A direction inside the cone around `direction`: uniform on the spherical cap.
    const Cone& c = ConeNow();
    // Equal steps of the cosine cover equal areas of a sphere, so drawing it evenly between cosMax
    // and 1 avoids crowding at the axis.
    const float cosT = 1.0f - Rand01() * (1.0f - c.cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = Rand01() * glm::two_pi<float>();
    const glm::vec3 dir = c.toAxis * glm::vec3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    const float speed = speedMin + (speedMax - speedMin) * Rand01();

    glm::vec3 offset(0.0f);
    if (spawnRadius > 0)
        offset = glm::vec3(Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1) * spawnRadius;

    if (worldSpace) {
        const glm::mat4 m = SpaceMatrix();
        p.position = glm::vec3(m * glm::vec4(offset, 1.0f));
        // Rotation alone: the emitter's scale stretches the offset above but not the speed.
        p.velocity = transform().rotation() * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    pool.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    if (emitting) {
        elapsed += dt;
        if (!looping && elapsed >= duration) {
            // Births owed up to the end of the play still happen.
            const float within = std::max(0.0f, dt - (elapsed - duration));
            // With duration 1, dt 0.1 and elapsed now 1.04, 0.06 s still count: at rate 20 that
            // owes 1.2 births.
            pendingBirths += rate * within;
            emitting = false;
        } else {
            pendingBirths += rate * dt;
        }
        while (pendingBirths >= 1.0f) {
            pendingBirths -= 1.0f;
            Spawn();
        }
        if (!emitting) pendingBirths = 0;
    }

    // Gravity is authored in world space; local particles receive it in the emitter's frame.
    glm::vec3 g = gravity;
    if (!worldSpace && glm::length(gravity) > 0) g = glm::inverse(transform().rotation()) * gravity;
    // The clamp lets strong drag stop a particle within a step instead of reversing it.
    const float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (std::size_t i = 0; i < pool.size();) {
        Particle& p = pool[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is aged in this
            // same pass; pool order is not kept.
            pool[i] = pool.back();
            pool.pop_back();
            continue;
        }
        p.velocity = p.velocity * keep + g * dt;
        p.position += p.velocity * dt;
        p.spin += spinSpeed * dt;
        ++i;
    }
}

Color ParticleEmitter::ColorAt(float life) const {
    return glm::mix(startColor, endColor, std::clamp(life, 0.0f, 1.0f));
}

float ParticleEmitter::SizeAt(const Particle& p) const {
    return p.size * glm::mix(1.0f, sizeOverLife, std::clamp(p.life(), 0.0f, 1.0f));
}

}  // namespace lr::platform
