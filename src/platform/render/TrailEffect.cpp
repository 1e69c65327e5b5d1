/*
 * Records a ribbon of recent positions in a ring buffer, where head is the oldest point and count
 * the number in use. Each Simulate ages the points, drops expired ones from the head, then extends
 * the ribbon if emitting. Enabling the effect starts it empty.
 */
#include "platform/render/TrailEffect.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace lr::platform {

TrailEffect::~TrailEffect() {
    if (registry) registry->Remove(this);
}

void TrailEffect::OnCreate() {
    // At least two slots, so the modulo never divides by zero and a segment always fits.
    ring.assign(static_cast<std::size_t>(std::max(capacity, 2)), TrailPoint{});
    registry = &world().GetOrAddSystem<RenderRegistry>();
    registry->Add(this);
}

void TrailEffect::OnEnable() {
    Clear();
}

glm::vec3 TrailEffect::emitPosition() const {
    return transform().TransformPoint(localOffset);
}

void TrailEffect::Push(const glm::vec3& p) {
    if (count == ring.size()) {
        head = (head + 1) % ring.size();
        --count;
    }
    // Wraps past the end: with 48 slots, head 47 and count 2, the point goes into slot 1.
    ring[(head + count) % ring.size()] = TrailPoint{p, 0};
    ++count;
}

void TrailEffect::Simulate(float dt) {
    // Capacity authored after creation takes effect here, once.
    const std::size_t want = static_cast<std::size_t>(std::max(capacity, 2));
    if (ring.size() != want) {
        ring.assign(want, TrailPoint{});
        Clear();
    }
    for (std::size_t i = 0; i < count; ++i) ring[(head + i) % ring.size()].age += dt;
    // Points lie in age order, so checking from the head until one is young enough finds every
    // expired point.
    while (count > 0 && ring[head].age >= lifetime) {
        head = (head + 1) % ring.size();
        --count;
    }
    if (!emitting) return;
    const glm::vec3 p = emitPosition();
    if (count == 0) {
        Push(p);
        return;
    }
    TrailPoint& newest = ring[(head + count - 1) % ring.size()];
    // The newest point follows the object until it is far enough from the one before it, so
    // the ribbon always reaches the object without a point per frame.
    if (count >= 2) {
        const TrailPoint& before = ring[(head + count - 2) % ring.size()];
        if (glm::distance(before.position, newest.position) < minVertexDistance) {
            newest.position = p;
            newest.age = 0;
            return;
        }
    }
    // An object standing still adds no duplicate points, so its trail can die out.
    if (glm::distance(newest.position, p) > 1e-5f) Push(p);
}

float TrailEffect::WidthAt(float life) const {
    return glm::mix(startWidth, endWidth, std::clamp(life, 0.0f, 1.0f));
}

Color TrailEffect::ColorAt(float life) const {
    return glm::mix(startColor, endColor, std::clamp(life, 0.0f, 1.0f));
}

}  // namespace lr::platform
