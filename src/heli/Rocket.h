#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class ParticleEmitter;
}  // namespace lr::platform

namespace lr::run {
class Player;
}

namespace lr::heli {

class ExplosionPool;
class Helicopter;

// One fired rocket: homes in on its lane marker and explodes on arrival, crashing the car when
// it is close enough. A spent rocket whose smoke has faded is launched again by the helicopter
// instead of a new one.
class Rocket : public platform::Behaviour {
public:
    // The car counts as hit when it is nearer than this to the explosion.
    static constexpr float kHitRadius = 1.5f;
    // Closer than this to the marker, the rocket has arrived.
    static constexpr float kArrival = 0.01f;

    // authored
    platform::SceneObject* rocket = nullptr;  // the body; the point of the explosion
    // An inactive child the body is put away in after the explosion: a rocket without a "Body"
    // child is spent, for whoever reads the scene.
    platform::SceneObject* stowage = nullptr;
    ExplosionPool* explosions = nullptr;
    platform::ParticleEmitter* smoke = nullptr;
    float rocketSpeed = 0;

    // run-time
    platform::SceneObject* player = nullptr;
    run::Player* playerComponent = nullptr;
    platform::SceneObject* target = nullptr;
    bool exploded = false;
    // The helicopter that fired it: its rings follow the rockets in the air, so the ring goes
    // with the explosion.
    Helicopter* firedBy = nullptr;

    void OnStart() override;
    // Sent at a marker from where it stands now; a spent rocket comes back as a fresh one.
    void Launch(platform::SceneObject* marker, Helicopter* helicopter = nullptr);
    // The body out of sight, as after the explosion (a rocket kept for later).
    void PutAway();
    // Not yet sent, or exploded with its smoke gone: free to be launched.
    bool Spent() const;
    // After the car and the helicopter moved in the frame.
    void OnLateUpdate() override;

private:
    void Explode();
};

}  // namespace lr::heli
