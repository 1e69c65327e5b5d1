#include "heli/Explosion.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "menu/Comfort.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/ParticleEmitter.h"
#include "road/ShardBehaviour.h"

namespace lr::heli {

void Explosion::OnStart() {
    Dress();
    Throw();
}

void Explosion::Dress() {
    if (!fireball) return;
    if (!dressed) {
        dressed = true;
        fireballStart = fireball->startColor;
        fireballAdditive = fireball->additive;
    }
    const bool calm = menu::ReducedMotion(world());
    fireball->startColor = calm ? calmFireball : fireballStart;
    fireball->additive = calm ? false : fireballAdditive;
}

void Explosion::OnUpdate() {
    elapsed += world().time.deltaTime;
    if (elapsed < lifetime) return;
    if (store)
        object().SetParent(store, true);
    else if (!object().destroyed())
        object().Destroy();
}

bool Explosion::putAway() const {
    return store && object().parent() == store;
}

void Explosion::Replay(const glm::vec3& at, const glm::quat& turn) {
    elapsed = 0;
    // Back among the scene's roots; reactivated bodies come back at rest, so the pieces are
    // placed and thrown after it.
    object().SetParent(nullptr, true);
    transform().SetPosition(at);
    transform().SetRotation(turn);
    Dress();
    for (platform::ParticleEmitter* effect : effects) effect->Play();
    // Made ahead and never shown: it starts next frame as a fresh one does.
    if (!started()) return;
    for (platform::PhysicsBody* body : shards) {
        body->transform().localPosition = shardStart;
        // The same random turn a fresh piece takes when it starts.
        if (auto* spin = body->Get<road::ShardBehaviour>()) spin->OnStart();
    }
    Throw();
}

void Explosion::Throw() {
    const float count = static_cast<float>(shards.size());
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const float angle = glm::two_pi<float>() * static_cast<float>(i) / count;
        shards[i]->SetVelocity(glm::vec3(std::cos(angle), 1.4f, std::sin(angle)) * shardSpeed);
    }
}

}  // namespace lr::heli
