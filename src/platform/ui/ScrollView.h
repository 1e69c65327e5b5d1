#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class LayoutRect;

// Shows a window (viewport) onto a larger content rectangle. The normalised position runs
// 0..1 on each axis: vertical 1 shows the top of the content and 0 its bottom; horizontal 0
// shows the left edge and 1 the right. The scroll view places the content (through the
// content object's displacement) and the viewport clips what is drawn and touched: it carries
// a RectMask (added when the view starts if content did not author one). Dragging
// anywhere inside the view scrolls; a press that becomes a drag never clicks a button.
class ScrollView : public Behaviour, public PointerDragHandler {
public:
    LayoutRect* content = nullptr;
    LayoutRect* viewport = nullptr;  // null: the scroll view's own rectangle
    bool horizontal = false;
    bool vertical = true;

    glm::vec2 normalizedPosition() const { return position; }
    void SetNormalizedPosition(glm::vec2 value);
    float verticalNormalizedPosition() const { return position.y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({position.x, v}); }

    // Viewport rectangles, canvas units and pixels.
    UiRect ViewportRect() const;
    UiRect ViewportScreenRect() const;
    // How far the content exceeds the viewport on each axis (canvas units, 0 when it fits).
    glm::vec2 Overflow() const;
    bool dragging() const { return isDragging; }

    // Puts the content where the position says; runs every frame after movement, since rows
    // added by code change the content's size.
    void Apply();

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override { Apply(); }
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

private:
    glm::vec2 position{0.0f, 1.0f};
    bool isDragging = false;
};

}  // namespace lr::platform
