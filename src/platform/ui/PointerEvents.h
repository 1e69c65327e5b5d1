#pragma once

#include <glm/vec2.hpp>

namespace lr::platform {

// Screen pixels, y up from the bottom edge.
struct PointerEvent {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};  // since the previous frame
};

// Behaviours that take pointer events implement these. Events go to the nearest object,
// from the topmost widget under the pointer up through its ancestors, that has a handler.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

// A press and a release over the same handler, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

// Receives a press that moved past the drag threshold, each frame's motion, and the release.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent& /*event*/) {}
};

}  // namespace lr::platform
