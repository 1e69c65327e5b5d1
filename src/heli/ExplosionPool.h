#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::heli {

class Explosion;

// The rockets' explosions: one put away is played again before a new one is built, so the pool
// only grows when more explosions are showing at once than ever before. Its object is the
// store: inactive, holding the explosions that wait.
class ExplosionPool : public platform::Behaviour {
public:
    // authored
    platform::ObjectTemplate explosion;

    // run-time
    std::vector<Explosion*> pool;  // every explosion made, showing or waiting

    void Spawn(const glm::vec3& at, const glm::quat& turn);
    // Makes explosions ahead of the attack (while the scene is built) and puts them away.
    void Prepare(int count);
};

}  // namespace lr::heli
