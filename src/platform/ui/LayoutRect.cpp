/*
 * Computes where a widget lies from its anchors, offsets, transform and reading direction, and
 * converts between canvas units and screen pixels. Resolve climbs to the outermost rectangle that
 * counts and applies ResolveIn on the way back down, so a query costs more the deeper the widget
 * sits. Stretch, Place and SetSize write only anchors and offsets, while SetWorldPosition writes
 * only the displacement.
 */
#include "platform/ui/LayoutRect.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace lr::platform {

namespace {

// A negative scale swaps the corners; sorting them keeps min below max.
UiRect Ordered(glm::vec2 a, glm::vec2 b) {
    return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace

Canvas* LayoutRect::canvas() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->Get<Canvas>()) return c;
    return nullptr;
}

LayoutRect* LayoutRect::parentRect() const {
    if (object().Get<Canvas>()) return nullptr;
    for (const SceneObject* o = object().parent(); o; o = o->parent()) {
        if (o->Get<Canvas>()) return o->Get<LayoutRect>();  // the canvas object's own rect is the canvas
        // Ancestors without a LayoutRect are passed over, so their transforms do not affect the
        // widget.
        if (auto* r = o->Get<LayoutRect>()) return r;
    }
    return nullptr;
}

LayoutRect::Placement LayoutRect::Resolve() const {
    const Canvas* c = canvas();
    // The canvas search starts at this same object, so `c` is not null here.
    if (object().Get<Canvas>()) return {c->rect(), glm::vec2(1.0f), c->RightToLeft()};

    Placement parent;
    if (const LayoutRect* p = parentRect()) {
        parent = p->Resolve();
    } else if (c) {
        parent = {c->rect(), glm::vec2(1.0f), c->RightToLeft()};
    } else {
        // Outside any canvas: one unit per screen pixel.
        const Input& in = world().input;
        parent = {{glm::vec2(0.0f),
                   glm::vec2(static_cast<float>(in.screenWidth), static_cast<float>(in.screenHeight))},
                  glm::vec2(1.0f)};
    }

    return ResolveIn(parent);
}

LayoutRect::Placement LayoutRect::ResolveIn(const Placement& parent) const {
    if (const Canvas* own = object().Get<Canvas>()) return {own->rect(), glm::vec2(1.0f), own->RightToLeft()};
    const glm::vec2 s = parent.scale;
    const glm::vec2 baseMin = parent.rect.At(anchorMin) + offsetMin * s;
    const glm::vec2 baseMax = parent.rect.At(anchorMax) + offsetMax * s;
    const glm::vec2 basePivot = baseMin + (baseMax - baseMin) * pivot;
    const glm::vec2 displaced = basePivot + glm::vec2(transform().localPosition) * s;
    const glm::vec2 ls{transform().localScale.x, transform().localScale.y};
    // For a parent 1000 wide at scale 1, default anchors, offsets and pivot give 450 to 550. With
    // localPosition.x 100 and localScale.x 2 the pivot moves from 500 to 600 and the result is 500
    // to 700.
    UiRect placed = Ordered(displaced + (baseMin - basePivot) * ls, displaced + (baseMax - basePivot) * ls);
    if (parent.mirrored) {
        // Mirrored about the parent's middle; the parent being mirrored already, the whole
        // tree mirrors about the canvas's.
        const float sum = parent.rect.min.x + parent.rect.max.x;
        // The edges trade places so that min stays the smaller: 500 to 700 in a parent from 0 to
        // 1000 becomes 300 to 500.
        placed = {{sum - placed.max.x, placed.min.y}, {sum - placed.min.x, placed.max.y}};
    }
    return {placed, s * ls, parent.mirrored};
}

UiRect LayoutRect::rect() const {
    return Resolve().rect;
}

glm::vec2 LayoutRect::scale() const {
    return Resolve().scale;
}

UiRect LayoutRect::screenRect() const {
    const UiRect r = rect();
    const float f = canvas() ? canvas()->ScaleFactor() : 1.0f;
    return {r.min * f, r.max * f};
}

glm::vec3 LayoutRect::WorldPosition() const {
    const UiRect r = screenRect();
    const glm::vec2 p = r.At(pivot);
    return {p.x, p.y, 0.0f};
}

void LayoutRect::SetWorldPosition(const glm::vec3& screenPoint) {
    const glm::vec3 now = WorldPosition();
    const float f = canvas() ? canvas()->ScaleFactor() : 1.0f;
    const LayoutRect* p = parentRect();
    const glm::vec2 parentScale = p ? p->scale() : glm::vec2(1.0f);
    // Undoes what placing applies, pixels to canvas units and then to the parent's scale: 100
    // pixels at factor 0.5 under a parent scale of 2 are 100 units.
    glm::vec2 delta = glm::vec2(screenPoint - now) / f / parentScale;
    if (Resolve().mirrored) delta.x = -delta.x;  // a displacement to the right shows to the left
    transform().localPosition.x += delta.x;
    transform().localPosition.y += delta.y;
}

void LayoutRect::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    offsetMin = insetMin;
    offsetMax = -insetMax;
}

void LayoutRect::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    offsetMin = position - size * pivot;
    offsetMax = position + size * (glm::vec2(1.0f) - pivot);
}

void LayoutRect::SetSize(glm::vec2 size) {
    glm::vec2 parentSize{0.0f};
    if (const LayoutRect* p = parentRect()) {
        const Placement pp = p->Resolve();
        // Offsets are in the parent's own units, so its scale is taken out of the placed size.
        parentSize = pp.rect.size() / pp.scale;
    } else if (const Canvas* c = canvas()) {
        parentSize = c->size();
    }
    const glm::vec2 position = offsetMin + (offsetMax - offsetMin) * pivot;
    // The anchors already supply part of the size and the offsets the rest. Width 600 with anchors
    // 0 to 1 in a parent of 1000 needs -400, so a centred pivot at position 0 gives offsets 200
    // and -200.
    const glm::vec2 sizeDelta = size - parentSize * (anchorMax - anchorMin);
    offsetMin = position - sizeDelta * pivot;
    offsetMax = position + sizeDelta * (glm::vec2(1.0f) - pivot);
}

glm::vec3 UiWorldPosition(const SceneObject& object) {
    if (const auto* r = object.Get<LayoutRect>()) return r->WorldPosition();
    return object.transform.position();
}

}  // namespace lr::platform
