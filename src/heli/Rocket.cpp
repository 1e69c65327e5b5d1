#include "heli/Rocket.h"

#include <glm/geometric.hpp>

#include "heli/ExplosionPool.h"
#include "heli/Helicopter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::heli {

void Rocket::OnStart() {
    player = world().Find("Player");
    playerComponent = player ? player->Get<run::Player>() : nullptr;
}

void Rocket::Launch(platform::SceneObject* marker, Helicopter* helicopter) {
    target = marker;
    firedBy = helicopter;
    exploded = false;
    if (rocket && stowage && rocket->parent() != &object()) rocket->SetParent(&object(), false);
    // A fresh rocket smokes from its creation; a spent or stored one starts again.
    if (smoke && !smoke->isEmitting()) {
        smoke->Clear();
        smoke->Play();
    }
}

void Rocket::PutAway() {
    if (rocket && stowage) {
        rocket->SetParent(stowage, false);
    } else if (rocket) {
        rocket->Destroy();
        rocket = nullptr;
    }
}

bool Rocket::Spent() const {
    // Never sent anywhere (made ahead of the attack), or exploded with its smoke gone.
    return !target || (exploded && (!smoke || !smoke->isAlive()));
}

void Rocket::OnLateUpdate() {
    if (exploded || !target) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 there = target->transform.position();
    const float remaining = glm::distance(here, there);
    if (remaining > kArrival) {
        // Never past the marker: the last step lands on it, and the next frame explodes.
        const float step = rocketSpeed * world().time.deltaTime;
        transform().LookAt(there);
        transform().SetPosition(remaining <= step ? there : here + (there - here) * (step / remaining));
        return;
    }
    Explode();
}

void Rocket::Explode() {
    exploded = true;
    if (smoke) smoke->Stop();
    const glm::vec3 at = rocket ? rocket->transform.position() : transform().position();
    const glm::quat turn = rocket ? rocket->transform.rotation() : transform().rotation();
    if (player && playerComponent && glm::distance(at, player->transform.position()) < kHitRadius)
        playerComponent->Dead(&object());
    if (explosions) explosions->Spawn(at, turn);
    PutAway();
    run::PlayOneShotAt("Explosion", at);
    if (firedBy) firedBy->ShowMarkers();
}

}  // namespace lr::heli
