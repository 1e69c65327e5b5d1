/*
 * Makes a pooled traffic car ready to be laid on the road again. The car under the root goes back
 * to its local origin and upright, its body kinematic, and its overtaking flag is cleared; the
 * caller sets the root's position afterwards.
 */
#include "road/EnemyPool.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"
#include "road/EnemyBehaviour.h"

namespace lr::road {

void EnemyPool::ResetObject(platform::SceneObject& objectFromPool) {
    objectFromPool.SetActive(true);
    auto* renderer = objectFromPool.GetInChildren<platform::MeshRenderer>();
    platform::Material* paint =
        renderer && !renderer->materials.empty() ? &renderer->MaterialInstance(0) : nullptr;
    if (auto* body = objectFromPool.GetInChildren<platform::PhysicsBody>()) body->SetKinematic(true);
    if (platform::SceneObject* car = objectFromPool.Child(0)) {
        car->transform.localPosition = glm::vec3(0.0f);
        car->transform.SetRotation(platform::EulerDegrees({0, 0, 0}));
    }
    if (auto* enemy = objectFromPool.GetInChildren<EnemyBehaviour>()) enemy->passedByPlayer = false;
    auto& random = world().random;
    // Red ends at 0.5 and green and blue start at 0.75, so each paint lies in the cyan range.
    const float r = random.Range(0.0f, 0.5f);
    // Light paints only: even the darkest stands out from the asphalt by 3:1 in every kind
    // of colour vision.
    const float g = random.Range(0.75f, 1.0f);
    const float b = random.Range(0.75f, 1.0f);
    if (paint) paint->color = {r, g, b, 1.0f};
}

}  // namespace lr::road
