#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class Transform;
class ParticleEmitter;
}  // namespace lr::platform

namespace lr::menu {

// Flies a particle effect towards a target and reports its arrival. Each frame covers the
// fraction frame time x speed of what is left, so the approach slows as it nears; the target
// may move meanwhile. On arrival (within 1 unit) the effect stops emitting and pointReached
// stays set until Launch sends it on another flight.
//
// Widgets are placed by their screen point (a reward flying to a counter on the dead screen),
// other objects by their world position.
class ParticleTarget : public platform::Behaviour {
public:
    platform::Transform* target = nullptr;  // none: idle
    platform::ParticleEmitter* particles = nullptr;
    // authored
    float speed = 1;
    bool pointReached = false;

    // Starts a flight from where the object is now: emitting again, not yet arrived.
    void Launch(platform::Transform* goal);

    void OnUpdate() override;
};

}  // namespace lr::menu
