/*
 * Turns a camera's placement and lens settings into view and projection matrices, and maps world
 * points to pixels through both. Cameras and lights join the world's RenderRegistry in OnCreate
 * and leave it on destruction, if OnCreate ever ran. ProjectionMatrix takes its angle from
 * EffectiveFieldOfView, so WorldToScreenPoint follows the widened view too.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace lr::platform {

Camera::~Camera() {
    if (registry) registry->Remove(this);
}

void Camera::OnCreate() {
    registry = &world().GetOrAddSystem<RenderRegistry>();
    registry->Add(this);
}

glm::mat4 Camera::ViewMatrix() const {
    // The camera's world placement without scale; its inverse maps the world into a view
    // space that is itself left-handed (x right, y up, z into the picture).
    const glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(placement);
}

// Keeps tan(angle / 2) * aspect at the value it has at fitAspect. With 60 degrees, fitAspect 1 and
// aspect 0.5, halfTan is 0.577 * 2 = 1.155, which gives about 98.2 degrees.
float Camera::EffectiveFieldOfView(float aspect) const {
    if (fitAspect <= 0 || aspect <= 0 || aspect >= fitAspect) return fieldOfView;
    const float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * fitAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(EffectiveFieldOfView(aspect)), aspect > 0 ? aspect : 1.0f,
                                 nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, float width, float height) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(width / height) * view;
    // clip.w equals view.z here, so a point in the camera's own plane would divide by zero. Behind
    // the camera w is negative and mirrors x and y, so callers must check z before using the
    // pixels.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, view.z};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, view.z};
}

Light::~Light() {
    if (registry) registry->Remove(this);
}

void Light::OnCreate() {
    registry = &world().GetOrAddSystem<RenderRegistry>();
    registry->Add(this);
}

glm::vec3 Light::direction() const {
    return transform().forward();
}

}  // namespace lr::platform
