#pragma once

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class LayoutRect;
class ImageView;

// A horizontal bar filled from the left to value. The fill is drawn in FillScreenRect (the
// slider's rectangle cut at the value); when fillRect is set its anchor maximum x follows
// the value as well, so a fill image laid out as a child stretches with it.
class SliderView : public Behaviour, public PointerDownHandler, public PointerDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    LayoutRect* fillRect = nullptr;
    ImageView* fillImage = nullptr;  // renderer hint: the image drawn as the fill
    // Display bars (experience) ignore the pointer; a settings slider can be dragged.
    bool interactable = false;

    float value() const { return current; }
    // Clamped into [minValue, maxValue]; listeners hear the change.
    void SetValue(float v);
    float normalizedValue() const;
    void AddListener(std::function<void(float)> onChanged) { listeners.push_back(std::move(onChanged)); }

    UiRect FillScreenRect() const;

    void OnCreate() override { ApplyFill(); }
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

private:
    void ApplyFill();
    void SetFromScreen(glm::vec2 screenPoint);
    float current = 0.0f;
    std::vector<std::function<void(float)>> listeners;
};

}  // namespace lr::platform
