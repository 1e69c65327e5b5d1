/*
 * Turns an object's local position, rotation and scale into its world placement and back. Reads go
 * up the parent chain through Cached, which remakes an object's world matrix, rotation and scale
 * only when its own fields, its parent or the parent's stamp have changed. Setters store nothing
 * but local fields: they undo the parent's placement, and the next read finds the change by
 * comparing bits. The movement and look-at methods are built on those reads and setters.
 */
#include "platform/core/Transform.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::platform {

glm::quat EulerDegrees(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    // Inverse of EulerDegrees (y * x * z order).
    const glm::mat3 m = glm::mat3_cast(q);
    // With columns first, m[2] is (sin y cos x, -sin x, cos y cos x), so x comes from m[2][1] and
    // the other angles from ratios in which cos x cancels. The clamp keeps round-off just past 1
    // from making asin return NaN.
    float x = std::asin(glm::clamp(-m[2][1], -1.0f, 1.0f));
    float y, z;
    if (std::abs(m[2][1]) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees cos x vanishes and y and z turn about the same axis, so z is fixed
        // at 0 and y takes the whole turn: (90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (e[i] < 0) e[i] += 360.0f;
    return e;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

namespace {
// Bit for bit, without branching per component: this runs for every object on every read.
template <class T>
bool SameBits(const T& a, const T& b) {
    // The comparison goes by whole 32-bit words. Equal bits count, not equal values: 0.0 and -0.0
    // differ, while a NaN matches its own copy and does not force a remake on each read.
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0);
    constexpr std::size_t n = sizeof(T) / sizeof(std::uint32_t);
    std::uint32_t x[n], y[n];
    std::memcpy(x, &a, sizeof(T));
    std::memcpy(y, &b, sizeof(T));
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < n; ++i) differ |= x[i] ^ y[i];
    return differ == 0;
}
}  // namespace

const Transform::WorldCache& Transform::Cached() const {
    const SceneObject* p = owner->parent();
    // The parent is brought up to date first, so its version can be trusted below. If it was
    // remade from version 7 to 12, a child holding parentVersion 7 is remade too.
    const WorldCache* up = p ? &p->transform.Cached() : nullptr;
    const Transform* parentTransform = p ? &p->transform : nullptr;
    // The three comparisons joined as integers, without short-circuit branches (clang rejects a
    // bitwise & between bools).
    const int sameLocal = int(SameBits(cache.localPosition, localPosition)) &
                          int(SameBits(cache.localRotation, localRotation)) &
                          int(SameBits(cache.localScale, localScale));
    if (cache.valid && cache.parent == parentTransform && (!up || cache.parentVersion == up->version) &&
        sameLocal)
        return cache;
    // The same expressions, in the same order, as the walk through the parents.
    cache.matrix = up ? up->matrix * LocalMatrix() : LocalMatrix();
    cache.rotation = up ? up->rotation * localRotation : localRotation;
    cache.lossyScale = up ? up->lossyScale * localScale : localScale;
    cache.localPosition = localPosition;
    cache.localRotation = localRotation;
    cache.localScale = localScale;
    cache.parent = parentTransform;
    cache.parentVersion = up ? up->version : 0;
    // The stamp is counted across the world, not per object, so a new parent that happens to reuse
    // a freed one's address still shows a different version.
    cache.version = ++owner->world().transformCacheStamps;
    cache.valid = true;
    return cache;
}

glm::mat4 Transform::WorldMatrix() const {
    return Cached().matrix;
}

glm::vec3 Transform::position() const {
    const SceneObject* p = owner->parent();
    // The object's own rotation and scale don't affect its position, so its own cache is left
    // alone. Under a parent at (10, 0, 0) with scale 2, local (1, 0, 0) gives (12, 0, 0).
    return p ? glm::vec3(p->transform.Cached().matrix * glm::vec4(localPosition, 1.0f)) : localPosition;
}

// Needs an invertible parent matrix, so no scale component up the chain may be zero.
void Transform::SetPosition(const glm::vec3& world) {
    const SceneObject* p = owner->parent();
    localPosition =
        p ? glm::vec3(glm::inverse(p->transform.Cached().matrix) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    const SceneObject* p = owner->parent();
    return p ? p->transform.Cached().rotation * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const SceneObject* p = owner->parent();
    localRotation = p ? glm::inverse(p->transform.Cached().rotation) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    const SceneObject* p = owner->parent();
    return p ? p->transform.Cached().lossyScale * localScale : localScale;
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEulerDegrees(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation = EulerDegrees(d);
}
glm::vec3 Transform::eulerAngles() const {
    return ToEulerDegrees(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(EulerDegrees(d));
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(position() + delta);
    else
        SetPosition(position() + rotation() * delta);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    const glm::quat q = EulerDegrees(eulerDegrees);
    if (relativeTo == Space::Self)
        localRotation = localRotation * q;
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    // The axis may have any length except zero. Turning (1, 0, 0) by 90 degrees about y around the
    // origin gives (0, 0, -1).
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // A target within a micrometre gives no usable direction, so the rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 up = worldUp;
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Left-handed look rotation: local +z onto f, local +y as close to up as possible.
    const glm::vec3 r = glm::normalize(glm::cross(up, f));
    // Already of unit length, since f and r are perpendicular unit vectors; quat_cast needs such a
    // matrix.
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    SetRotation(glm::quat_cast(m));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace lr::platform
