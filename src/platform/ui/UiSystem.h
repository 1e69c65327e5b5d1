#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/WorldSystem.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class Behaviour;
class Canvas;
class LayoutRect;
class SceneObject;
class World;

// One widget of the drawing list: an active object under a canvas that has a LayoutRect (the
// canvas object itself comes first with the whole canvas). The renderer draws, for each in
// order, its ImageView (colour x tint, alpha x alpha), its SliderView fill and its TextLabel,
// cut to `clip` when clipped.
struct UiElement {
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
    LayoutRect* layout = nullptr;  // null for a canvas object without one
    UiRect rect;                   // canvas units
    UiRect screenRect;             // pixels
    glm::vec2 scale{1.0f};         // own units to canvas units
    bool clipped = false;          // under a RectMask: draw and hit only inside clip
    UiRect clip;                   // pixels
    float alpha = 1.0f;            // product of the CanvasGroups above and on it
    Color tint{1.0f};              // state tint of a button whose target graphic is this ImageView
    bool interactable = true;      // every CanvasGroup above allows interaction
    bool blocksRaycasts = true;    // every CanvasGroup above blocks raycasts
    int depth = 0;                 // depth below the canvas object
    bool mirrored = false;         // placed right to left (UiSystem::rightToLeft)
};

// Builds the drawing list of all canvases and routes the pointer to widgets.
//
// Drawing order: canvases by ascending sortOrder (ties in scene order), each canvas's tree
// depth first in child order, so later siblings and children draw over earlier ones.
//
// Pointer: the topmost element under the pointer that catches it (an ImageView or TextLabel
// with raycastTarget, or any object with a button, slider, scroll view or pointer handler)
// receives the press. The press goes to the nearest handler on that object or its
// ancestors. A catching element blocks everything beneath it: a button that is not
// interactable (by its flag or its CanvasGroup) takes the tap and does nothing with it, so
// a disabled button never lets a tap fall through to what lies under it. A click happens
// when the pointer is released over the same handler it was pressed on, without a drag.
class UiSystem : public WorldSystem {
public:
    // Pixels a press may travel before it becomes a drag.
    float dragThreshold = 12.0f;
    // The player's text size: every label of the world is laid out at its font size times
    // this, in every scene (layouts that must grow with it read it too).
    float textScale = 1.0f;
    // The reading direction of every canvas of the world (Arabic: true). Under right to left
    // each widget's rectangle mirrors inside its parent's (anchors, offsets, pivots and
    // displacements alike), so the whole tree mirrors; text aligns to its start, which is the
    // right; images marked `directional` (back arrows) flip. The 3D scene never mirrors.
    bool rightToLeft = false;

    // Rebuilds and returns the drawing list.
    const std::vector<UiElement>& BuildDrawList(World& world);
    const std::vector<UiElement>& drawList() const { return elements; }

    // Runs at most once per frame (Canvas::OnUpdate calls it).
    void RoutePointer(World& world);

    // The topmost element under a screen point that catches the pointer, null when none.
    const UiElement* Raycast(World& world, glm::vec2 screenPoint);
    bool IsOverUi(World& world, glm::vec2 screenPoint) { return Raycast(world, screenPoint) != nullptr; }
    // The same test on the drawing list as last built (no rebuild: element pointers stay valid).
    const UiElement* HitInDrawList(glm::vec2 screenPoint) const;
    // The behaviour a press on the object goes to: the nearest click or down handler, from the
    // object up to its canvas.
    static Behaviour* PressHandlerOf(SceneObject* object);

    void OnSceneLoaded(World&) override;

private:
    void Collect(World& world, SceneObject& object, Canvas& canvas, const UiElement& parent,
                 LayoutRect* parentLayout);
    void Release(World& world, glm::vec2 position);
    bool StillThere(const Behaviour* handler) const;

    std::vector<UiElement> elements;
    std::vector<Canvas*> canvases;
    std::int64_t routedFrame = -1;
    // The press in progress. Pointers are compared with the current hit before use, never
    // dereferenced on their own: the objects may have gone since the press.
    bool pressActive = false;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 lastPosition{0.0f};
    Behaviour* pressHandler = nullptr;  // the handler pressed
    Behaviour* dragHandler = nullptr;   // the handler that would take a drag
    bool dragging = false;
    bool pressInteractable = false;
};

// Whether the pointer is over a widget that catches it (input code ignores such touches for
// steering).
bool PointerOverUi(World& world);

}  // namespace lr::platform
