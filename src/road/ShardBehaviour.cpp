#include "road/ShardBehaviour.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/World.h"

namespace lr::road {

void ShardBehaviour::OnStart() {
    // A uniformly random rotation (Shoemake's method): three uniform draws make a unit
    // quaternion spread evenly over all orientations.
    auto& random = world().random;
    const float u1 = random.Value();
    const float u2 = random.Range(0.0f, 1.0f) * glm::two_pi<float>();
    const float u3 = random.Range(0.0f, 1.0f) * glm::two_pi<float>();
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    transform().SetRotation(
        glm::quat(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace lr::road
