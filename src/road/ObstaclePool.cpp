/*
 * Restores a cone's pose while its body is kinematic, then hands it back to physics.
 */
#include "road/ObstaclePool.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"

namespace lr::road {

void ObstaclePool::ResetObject(platform::SceneObject& objectFromPool) {
    objectFromPool.SetActive(true);
    auto* body = objectFromPool.GetInChildren<platform::PhysicsBody>();
    if (body) {
        // Cleared before the pose is restored, so the last knock does not carry over into the next
        // placement.
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
    }
    if (platform::SceneObject* cone = objectFromPool.Child(0)) {
        cone->transform.SetLocalEulerAngles({0, 0, 0});
        cone->transform.localPosition = glm::vec3(0.0f);
    }
    if (body) body->SetKinematic(false);
}

}  // namespace lr::road
