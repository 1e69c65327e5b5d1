#pragma once

#include "platform/core/Animatable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/ui/Sprite.h"

namespace lr::platform {

// A rectangle filled with a sprite of the canvas set (or plain colour when no sprite), drawn
// over the widget's LayoutRect.
class ImageView : public Behaviour, public ColorAnimatable {
public:
    Sprite sprite;
    // Shown instead of `sprite` while set (badges and icons swapped by code).
    Sprite overrideSprite;
    Color color{1.0f};
    // Renderer hints.
    float cornerRadius = 0.0f;    // canvas units
    bool preserveAspect = false;  // fit the sprite's aspect inside the rectangle
    float fillAmount = 1.0f;      // 0..1, filled from the left edge (the right, mirrored)
    // A picture that points along the reading direction (a back arrow): drawn flipped when
    // the widget is laid out right to left. Pictures of things (a car, a coin) stay as drawn.
    bool directional = false;
    // Catches the pointer: panels block taps to what lies beneath them.
    bool raycastTarget = true;

    ImageView() = default;
    explicit ImageView(Sprite s, Color c = Color{1.0f}) : sprite(std::move(s)), color(c) {}

    const Sprite& shownSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Code swaps icons and badges in play: their names are copied into room made with the
    // image (clear a name rather than assigning an empty sprite, which would drop the room).
    void Reserve() override {
        sprite.name.reserve(32);
        overrideSprite.name.reserve(32);
    }

    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(const Color& c) override { color = c; }
};

}  // namespace lr::platform
