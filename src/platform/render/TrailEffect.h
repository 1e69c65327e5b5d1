#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace lr::platform {

class RenderRegistry;

struct TrailPoint {
    glm::vec3 position{0.0f};
    float age = 0;
};

// A ribbon through the recent world positions of its object (a rocket's smoke, a boosted car's
// light streaks). Points are recorded only while emitting and fade out over `lifetime`, so a
// trail that stops emitting shrinks away behind its object. Fixed capacity: the oldest point
// gives way when it is full.
class TrailEffect : public Behaviour {
public:
    bool emitting = true;
    float lifetime = 0.6f;
    float minVertexDistance = 0.25f;
    float startWidth = 0.5f, endWidth = 0.0f;
    Color startColor{1.0f};
    Color endColor{1, 1, 1, 0};
    int capacity = 48;
    bool additive = false;
    // Offset from the object's origin in its own axes (the back of a rocket).
    glm::vec3 localOffset{0.0f};

    ~TrailEffect() override;

    // Oldest first.
    std::size_t pointCount() const { return count; }
    const TrailPoint& Point(std::size_t i) const { return ring[(head + i) % ring.size()]; }
    void Clear() {
        count = 0;
        head = 0;
    }
    float WidthAt(float life) const;
    Color ColorAt(float life) const;
    glm::vec3 emitPosition() const;

    void Simulate(float dt);

    void OnCreate() override;
    // A trail reused from a pool must not draw a streak from where it was put away.
    void OnEnable() override;

private:
    void Push(const glm::vec3& p);

    std::vector<TrailPoint> ring;
    std::size_t head = 0;
    std::size_t count = 0;
    RenderRegistry* registry = nullptr;
};

}  // namespace lr::platform
