#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::platform {
class SceneObject;
class ParticleEmitter;
}  // namespace lr::platform

namespace lr::run {
class Player;
}

namespace lr::heli {

// One fired rocket: homes in on its lane marker and explodes on arrival, crashing the car when
// it is close enough.
class Rocket : public platform::Behaviour {
public:
    // The car counts as hit when it is nearer than this to the explosion.
    static constexpr float kHitRadius = 1.5f;
    // Closer than this to the marker, the rocket has arrived.
    static constexpr float kArrival = 0.01f;

    // authored
    platform::SceneObject* rocket = nullptr;  // the body; the point of the explosion
    platform::ObjectTemplate explosion;
    platform::ParticleEmitter* smoke = nullptr;
    float rocketSpeed = 0;

    // run-time
    platform::SceneObject* player = nullptr;
    run::Player* playerComponent = nullptr;
    platform::SceneObject* target = nullptr;
    bool exploded = false;

    void OnStart() override;
    // After the car and the helicopter moved in the frame.
    void OnLateUpdate() override;

private:
    void Explode();
};

}  // namespace lr::heli
