/*
 * Keeps a bar's value inside its range, and its fill and listeners in step with it. A press or
 * drag becomes a fraction of the slider's screen width, then a value, which goes through SetValue
 * just like one set by code.
 */
#include "platform/ui/SliderView.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutRect.h"

namespace lr::platform {

void SliderView::SetValue(float v) {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    const float clamped = v != v ? lo : std::clamp(v, lo, hi);  // NaN counts as empty
    const bool changed = clamped != current;
    current = clamped;
    // Done even when the value is unchanged, since the range may have been edited.
    ApplyFill();
    if (changed) {
        // The loop runs over a copy, so a listener may add another while being called.
        const auto copy = listeners;
        for (const auto& l : copy) l(current);
    }
}

float SliderView::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A reversed range works too: minimum 10, maximum 0 and value 4 give 0.6.
    return std::clamp((current - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void SliderView::ApplyFill() {
    if (fillRect) fillRect->anchorMax.x = normalizedValue();
}

UiRect SliderView::FillScreenRect() const {
    const LayoutRect* own = Get<LayoutRect>();
    if (!own) return {};
    UiRect r = own->screenRect();
    r.max.x = r.min.x + r.width() * normalizedValue();
    return r;
}

void SliderView::SetFromScreen(glm::vec2 screenPoint) {
    const LayoutRect* own = Get<LayoutRect>();
    if (!own) return;
    const UiRect r = own->screenRect();
    if (r.width() <= 0.0f) return;
    const float t = std::clamp((screenPoint.x - r.min.x) / r.width(), 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void SliderView::OnPointerDown(const PointerEvent& event) {
    if (interactable) SetFromScreen(event.position);
}

void SliderView::OnDrag(const PointerEvent& event) {
    if (interactable) SetFromScreen(event.position);
}

}  // namespace lr::platform
