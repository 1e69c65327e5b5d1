#pragma once

#include "platform/core/Color.h"

namespace lr::platform {

// Properties that animation clips can drive on behaviours other than the transform: widgets
// implement the colour, cameras the field of view. The animation system finds them with a
// cross-cast, so neither side needs the other's headers.
class ColorAnimatable {
public:
    virtual ~ColorAnimatable() = default;
    virtual Color AnimatedColor() const = 0;
    virtual void SetAnimatedColor(const Color& color) = 0;
};

class FieldOfViewAnimatable {
public:
    virtual ~FieldOfViewAnimatable() = default;
    virtual float AnimatedFieldOfView() const = 0;
    virtual void SetAnimatedFieldOfView(float degrees) = 0;
};

}  // namespace lr::platform
