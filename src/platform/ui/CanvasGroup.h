#pragma once

#include "platform/core/Animatable.h"
#include "platform/core/Behaviour.h"

namespace lr::platform {

// Fades and locks a whole subtree of widgets: alpha multiplies everything drawn below, a
// non-interactable group makes its buttons ignore clicks (they still catch the pointer), and
// a group that does not block raycasts lets the pointer through all of it. Animations drive
// the alpha through the colour channel (the colour's alpha; rgb is ignored).
class CanvasGroup : public Behaviour, public ColorAnimatable {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    Color AnimatedColor() const override { return {1.0f, 1.0f, 1.0f, alpha}; }
    void SetAnimatedColor(const Color& c) override { alpha = c.a; }
};

// Clips the drawing and the pointer of every widget below it to its own rectangle.
class RectMask : public Behaviour {};

}  // namespace lr::platform
