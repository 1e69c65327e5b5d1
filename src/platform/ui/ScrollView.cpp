/*
 * Turns a normalised scroll position into a displacement of the content object. Drags and callers
 * both go through SetNormalizedPosition, which clamps the position and then calls Apply. Apply
 * measures the content and the viewport afresh on each call, so it can simply be run again when
 * either changes size.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutRect.h"

namespace lr::platform {

namespace {

// The content's rectangle where its anchors and offsets alone put it.
UiRect AnchoredRect(LayoutRect& content) {
    // The displacement is what Apply writes, so it is zeroed while measuring; otherwise the last
    // shift would count as part of the starting place.
    const glm::vec3 saved = content.transform().localPosition;
    content.transform().localPosition.x = 0.0f;
    content.transform().localPosition.y = 0.0f;
    const UiRect r = content.rect();
    content.transform().localPosition = saved;
    return r;
}

}  // namespace

void ScrollView::OnCreate() {
    Apply();
}

void ScrollView::OnStart() {
    SceneObject& clipObject = viewport ? viewport->object() : object();
    if (!clipObject.Get<RectMask>()) clipObject.Add<RectMask>();
    Apply();
}

UiRect ScrollView::ViewportRect() const {
    if (viewport) return viewport->rect();
    if (const auto* own = Get<LayoutRect>()) return own->rect();
    return {};
}

UiRect ScrollView::ViewportScreenRect() const {
    if (viewport) return viewport->screenRect();
    if (const auto* own = Get<LayoutRect>()) return own->screenRect();
    return {};
}

glm::vec2 ScrollView::Overflow() const {
    if (!content) return glm::vec2(0.0f);
    const UiRect c = AnchoredRect(*content);
    const UiRect v = ViewportRect();
    return glm::max(c.size() - v.size(), glm::vec2(0.0f));
}

void ScrollView::SetNormalizedPosition(glm::vec2 value) {
    position = glm::clamp(value, glm::vec2(0.0f), glm::vec2(1.0f));
    // A NaN would end up in the content's position, so a NaN axis goes to its starting end
    // instead: left, or top.
    if (value.x != value.x) position.x = 0.0f;
    if (value.y != value.y) position.y = 1.0f;
    Apply();
}

void ScrollView::Apply() {
    if (!content) return;
    const UiRect base = AnchoredRect(*content);
    const UiRect view = ViewportRect();
    const glm::vec2 overflow = glm::max(base.size() - view.size(), glm::vec2(0.0f));
    // Content that fits rests at the top-left corner of the viewport.
    glm::vec2 shift{0.0f};
    if (horizontal) shift.x = (view.min.x - position.x * overflow.x) - base.min.x;
    // With content 500 high in a view 200 high the overflow is 300: position 1 lines up the top
    // edges, 0 lifts the content by 300 so that the bottom edges meet.
    if (vertical) shift.y = (view.max.y + (1.0f - position.y) * overflow.y) - base.max.y;
    const LayoutRect* parent = content->parentRect();
    const glm::vec2 parentScale = parent ? parent->scale() : glm::vec2(1.0f);
    // The shift is in canvas units but localPosition is in the parent's, hence the division. An
    // axis that does not scroll keeps its displacement.
    if (horizontal) content->transform().localPosition.x = shift.x / parentScale.x;
    if (vertical) content->transform().localPosition.y = shift.y / parentScale.y;
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
    isDragging = true;
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (!content) return;
    const Canvas* c = content->canvas();
    const glm::vec2 delta = event.delta / (c ? c->ScaleFactor() : 1.0f);
    const glm::vec2 overflow = Overflow();
    glm::vec2 p = position;
    // The content follows the finger: dragging up shows what lies further down.
    if (horizontal && overflow.x > 0.0f) p.x -= delta.x / overflow.x;
    // With 300 of overflow, dragging up 30 units takes the position from 1 to 0.9, which Apply
    // turns into a lift of 30.
    if (vertical && overflow.y > 0.0f) p.y -= delta.y / overflow.y;
    SetNormalizedPosition(p);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    isDragging = false;
}

}  // namespace lr::platform
