#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class Canvas;

// A widget's rectangle inside its parent's: the anchors are fractions of the parent rectangle
// (nearest ancestor LayoutRect, else the canvas) and the offsets are canvas units added to
// the anchored corners:
//     min = parent.At(anchorMin) + offsetMin,   max = parent.At(anchorMax) + offsetMax.
// The object's transform then moves and scales the placed rectangle, so that animations of
// local position (a panel sliding off screen) and scale (a button popping) work on widgets:
// localPosition.xy is a displacement in canvas units, localScale.xy scales around the pivot,
// and both carry on to the children. Rotation is ignored by the layout.
// Under a right-to-left world (UiSystem::rightToLeft) each rectangle mirrors inside its
// parent's, so the tree reads from the right as Arabic apps do; values stay as written.
// Nothing is cached: the rectangle is computed from the current values on every query.
class LayoutRect : public Behaviour {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 offsetMin{-50.0f};
    glm::vec2 offsetMax{50.0f};
    glm::vec2 pivot{0.5f};  // fraction of the own rectangle; the point scale is applied around

    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void SetOffsets(glm::vec2 min, glm::vec2 max) {
        offsetMin = min;
        offsetMax = max;
    }
    // Fills the parent with the given insets (left/bottom and right/top, canvas units).
    void Stretch(glm::vec2 insetMin = glm::vec2(0.0f), glm::vec2 insetMax = glm::vec2(0.0f));
    // A fixed-size rectangle whose pivot sits at `position` from the anchor point.
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Changes the size keeping the pivot's place.
    void SetSize(glm::vec2 size);

    // The placed rectangle in canvas units (after displacement and scale).
    UiRect rect() const;
    // The same in screen pixels, y up from the bottom edge.
    UiRect screenRect() const;
    // Scale from this widget's own units to canvas units (product of the transforms' scales
    // of this and every ancestor widget); text and offsets of children scale with it.
    glm::vec2 scale() const;
    // The pivot in screen pixels (x, y, 0): where particles fly to or start from.
    glm::vec3 WorldPosition() const;
    // Moves the widget (through its displacement) so that its pivot lands on a screen point.
    void SetWorldPosition(const glm::vec3& screenPoint);

    Canvas* canvas() const;
    LayoutRect* parentRect() const;

    // Internal: rectangle and scale of a widget in canvas units; exposed for the drawing list.
    struct Placement {
        UiRect rect;
        glm::vec2 scale{1.0f};
        bool mirrored = false;  // laid out right to left
    };
    Placement Resolve() const;
    // The placement inside a parent placement already known (the drawing list walks down).
    Placement ResolveIn(const Placement& parent) const;
};

// The pivot of a widget in screen pixels, or the world position of a plain object.
glm::vec3 UiWorldPosition(const class SceneObject& object);

}  // namespace lr::platform
