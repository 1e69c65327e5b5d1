/*
 * Flattens the world's canvases into one list of elements in drawing order, and uses that list to
 * send presses, drags and clicks to behaviours. BuildDrawList orders the outermost canvases and
 * Collect walks each tree, passing rectangle, scale, alpha, clip and interactability down to the
 * children. Hit tests read the list backwards, so what is drawn last is hit first. RoutePointer
 * keeps one gesture's state between frames and Release ends it. Handlers are remembered as bare
 * pointers, so StillThere must find them again before use, and it searches the canvases gathered
 * by the latest BuildDrawList.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"

namespace lr::platform {

namespace {

// A drag handler alone is enough to stop the pointer here, although FindPressHandler does not look
// for one.
bool IsHandler(const Behaviour& b) {
    return dynamic_cast<const PointerClickHandler*>(&b) || dynamic_cast<const PointerDownHandler*>(&b) ||
           dynamic_cast<const PointerDragHandler*>(&b);
}

// Images and labels are judged by raycastTarget alone, without asking whether they are handlers
// too. One with the flag off does not settle the matter: a later behaviour on the same object can
// still catch the pointer.
bool CatchesPointer(const SceneObject& o) {
    for (const auto& b : o.Behaviours()) {
        if (!b->enabled) continue;
        if (const auto* img = dynamic_cast<const ImageView*>(b.get())) {
            if (img->raycastTarget) return true;
        } else if (const auto* label = dynamic_cast<const TextLabel*>(b.get())) {
            if (label->raycastTarget) return true;
        } else if (IsHandler(*b)) {
            return true;
        }
    }
    return false;
}

// The nearest enabled behaviour of the kind, from the object up to its canvas.
template <class Handler>
Behaviour* FindUp(SceneObject* o) {
    for (; o; o = o->parent()) {
        for (const auto& b : o->Behaviours())
            if (b->enabled && dynamic_cast<Handler*>(b.get())) return b.get();
        // The canvas object's own behaviours have been tried by now, so a handler on the canvas is
        // found but none beyond it.
        if (o->Get<Canvas>()) break;
    }
    return nullptr;
}

// Looks for both kinds in one walk, so the nearest object wins whichever kind it carries. The
// caller has to cast again to learn which interface it got.
Behaviour* FindPressHandler(SceneObject* o) {
    for (; o; o = o->parent()) {
        for (const auto& b : o->Behaviours())
            if (b->enabled &&
                (dynamic_cast<PointerClickHandler*>(b.get()) || dynamic_cast<PointerDownHandler*>(b.get())))
                return b.get();
        if (o->Get<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace

// Returns the member list itself: the next call refills it, so element pointers from an earlier
// hit test must not be kept across a build.
const std::vector<UiElement>& UiSystem::BuildDrawList(World& world) {
    elements.clear();
    canvases.clear();
    // Room for the busiest screens (the dead screen's results over the run's screens), so a
    // screen coming up in play does not grow the list.
    constexpr std::size_t kElements = 1024;
    if (elements.capacity() < kElements) elements.reserve(kElements);
    world.FindObjectsOfType<Canvas>(canvases);
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                  [](const Canvas* c) {
                                      if (!c->enabled) return true;
                                      for (const SceneObject* o = c->object().parent(); o; o = o->parent())
                                          if (o->Get<Canvas>()) return true;  // drawn with its outer canvas
                                      return false;
                                  }),
                   canvases.end());
    // Stable insertion sort: a scene has a handful of canvases, and std::stable_sort would take
    // a heap buffer on every pointer event.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases[j]->sortOrder < canvases[j - 1]->sortOrder; --j)
            std::swap(canvases[j], canvases[j - 1]);

    // Later canvases end up on top. Sort orders 5, 0, 5 arrive here as 0, 5, 5, with the two fives
    // still in the order they were found.
    for (Canvas* canvas : canvases) {
        SceneObject& root = canvas->object();
        UiElement e;
        e.object = &root;
        e.canvas = canvas;
        e.layout = root.Get<LayoutRect>();
        e.rect = canvas->rect();
        e.mirrored = rightToLeft;
        const float f = canvas->ScaleFactor();
        // Canvas units become pixels by scaling alone: at a factor of 1.5, an edge at 200 lands on
        // pixel 300.
        e.screenRect = {e.rect.min * f, e.rect.max * f};
        if (const auto* g = root.Get<CanvasGroup>(); g && g->enabled) {
            e.alpha = g->alpha;
            e.interactable = g->interactable;
            e.blocksRaycasts = g->blocksRaycasts;
        }
        elements.push_back(e);
        // The element is already in the list, so the mask set on this copy clips the children and
        // not the masked object itself.
        UiElement context = e;
        if (const auto* mask = root.Get<RectMask>(); mask && mask->enabled) {
            context.clipped = true;
            context.clip = e.screenRect;
        }
        Collect(world, root, *canvas, context, e.layout);
    }

    // Buttons tint the image they target, which may sit on another object than the button.
    for (const auto& e : elements) {
        const auto* button = e.object->Get<ButtonView>();
        const ImageView* image = button && button->enabled ? button->graphic() : nullptr;
        if (!image) continue;
        for (auto& target : elements)
            if (target.object == &image->object()) target.tint = button->CurrentTint();
    }
    return elements;
}

// Adds an object before its children and siblings in order, so children cover their parent and
// later siblings cover earlier ones.
void UiSystem::Collect(World& world, SceneObject& object, Canvas& canvas, const UiElement& parent,
                       LayoutRect* parentLayout) {
    const float f = canvas.ScaleFactor();
    for (const auto& childPtr : object.Children()) {
        SceneObject& child = *childPtr;
        // Skipping here leaves out the whole subtree.
        if (!child.activeSelf() || child.destroyed()) continue;
        UiElement e = parent;
        e.object = &child;
        e.depth = parent.depth + 1;
        // Groups combine on the way down: alpha 0.5 inside alpha 0.5 gives 0.25, and a child group
        // cannot switch back on what an outer one switched off.
        if (const auto* g = child.Get<CanvasGroup>(); g && g->enabled) {
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
        }
        LayoutRect* layout = child.Get<LayoutRect>();
        e.layout = layout;
        // An object without a LayoutRect is not listed, but its children still get its group
        // settings and are placed in the rectangle inherited from above.
        if (layout) {
            const LayoutRect::Placement p = layout->ResolveIn({parent.rect, parent.scale, parent.mirrored});
            e.rect = p.rect;
            e.mirrored = p.mirrored;
            e.scale = p.scale;
            e.screenRect = {p.rect.min * f, p.rect.max * f};
            elements.push_back(e);
        }
        UiElement context = e;
        // The mask needs a layout of its own, since without one screenRect is still the parent's.
        // Nested masks only narrow the clip: 0 to 100 with 60 to 200 leaves 60 to 100.
        if (const auto* mask = child.Get<RectMask>(); mask && mask->enabled && layout) {
            context.clip = context.clipped ? context.clip.Intersect(e.screenRect) : e.screenRect;
            context.clipped = true;
        }
        Collect(world, child, canvas, context, layout ? layout : parentLayout);
    }
}

const UiElement* UiSystem::Raycast(World& world, glm::vec2 screenPoint) {
    BuildDrawList(world);
    return HitInDrawList(screenPoint);
}

Behaviour* UiSystem::PressHandlerOf(SceneObject* object) {
    return FindPressHandler(object);
}

// Works on the list as last built. Neither alpha nor interactable is tested, so a faded or
// disabled element still covers what lies beneath it.
const UiElement* UiSystem::HitInDrawList(glm::vec2 screenPoint) const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UiElement& e = *it;
        if (!e.blocksRaycasts || !e.screenRect.Contains(screenPoint)) continue;
        if (e.clipped && !e.clip.Contains(screenPoint)) continue;
        if (CatchesPointer(*e.object)) return &e;
    }
    return nullptr;
}

namespace {

// Whether a behaviour pressed earlier still lives on an active object of a canvas. Compares
// addresses only: `b` is never dereferenced before it is found.
bool InTree(const SceneObject& o, const Behaviour* b) {
    for (const auto& own : o.Behaviours())
        if (own.get() == b) return true;
    for (const auto& c : o.Children())
        if (c->activeSelf() && !c->destroyed() && InTree(*c, b)) return true;
    return false;
}

}  // namespace

bool UiSystem::StillThere(const Behaviour* b) const {
    if (!b) return false;
    for (const Canvas* c : canvases)
        if (InTree(c->object(), b)) return true;
    return false;
}

void UiSystem::RoutePointer(World& world) {
    // One routing per frame, so further calls cannot deliver the same press twice.
    if (world.time.frameCount == routedFrame) return;
    routedFrame = world.time.frameCount;
    const Input& in = world.input;
    const glm::vec2 pos = in.pointerPosition();

    if (in.pointerPressedThisFrame()) {
        const UiElement* hit = Raycast(world, pos);
        pressActive = true;
        dragging = false;
        pressPosition = lastPosition = pos;
        // The two handlers may differ: a press on a button inside a list can go to the button
        // while a drag goes to the list.
        pressHandler = hit ? FindPressHandler(hit->object) : nullptr;
        dragHandler = hit ? FindUp<PointerDragHandler>(hit->object) : nullptr;
        pressInteractable = hit && hit->interactable;
        if (pressHandler && pressInteractable)
            if (auto* down = dynamic_cast<PointerDownHandler*>(pressHandler))
                down->OnPointerDown({pos, pressPosition, glm::vec2(0.0f)});
        return;
    }

    if (!pressActive) return;

    if (in.pointerHeld()) {
        const glm::vec2 delta = pos - lastPosition;
        lastPosition = pos;
        // The distance must exceed the threshold: if that were 10, a move of (6, 8) would still
        // count as a tap.
        if (!dragging && dragHandler && pressInteractable &&
            glm::length(pos - pressPosition) > dragThreshold) {
            // Refreshes the canvases that StillThere searches.
            BuildDrawList(world);
            if (!StillThere(dragHandler)) {
                dragHandler = nullptr;
                return;
            }
            dragging = true;
            // The press has become a drag, which Release will not turn into a click, so the button
            // stops looking pressed now.
            if (StillThere(pressHandler))
                if (auto* button = dynamic_cast<ButtonView*>(pressHandler)) button->isPressed = false;
            auto* drag = dynamic_cast<PointerDragHandler*>(dragHandler);
            drag->OnBeginDrag({pos, pressPosition, pos - pressPosition});
            // The first drag carries the whole way from the press, so the distance spent reaching
            // the threshold is not lost. Later ones carry only the movement since the last held
            // frame.
            drag->OnDrag({pos, pressPosition, pos - pressPosition});
        } else if (dragging && (delta.x != 0.0f || delta.y != 0.0f)) {
            BuildDrawList(world);
            if (StillThere(dragHandler))
                dynamic_cast<PointerDragHandler*>(dragHandler)->OnDrag({pos, pressPosition, delta});
        }
        return;
    }

    if (in.pointerReleasedThisFrame()) Release(world, pos);
}

void UiSystem::Release(World& world, glm::vec2 position) {
    const UiElement* hit = Raycast(world, position);
    Behaviour* under = hit ? FindPressHandler(hit->object) : nullptr;
    const PointerEvent event{position, pressPosition, position - lastPosition};
    // A handler just found under the pointer needs no search; one the pointer has left must be
    // looked up before it is touched.
    Behaviour* pressed = (under == pressHandler || StillThere(pressHandler)) ? pressHandler : nullptr;
    Behaviour* drag = dragging && StillThere(dragHandler) ? dragHandler : nullptr;
    // Needs the same handler at both ends and interactable elements at press and release. A
    // non-null `under` implies a hit, so `hit` is read only after that comparison.
    const bool click = !dragging && pressed && under == pressed && hit->interactable && pressInteractable;

    // The gesture is cleared before any handler runs, so a handler that changes the scene finds no
    // press in progress. The locals carry what the calls below need.
    pressActive = false;
    dragging = false;
    pressHandler = dragHandler = nullptr;

    if (pressed)
        if (auto* button = dynamic_cast<ButtonView*>(pressed)) button->isPressed = false;
    if (drag) dynamic_cast<PointerDragHandler*>(drag)->OnEndDrag(event);
    if (click)
        if (auto* handler = dynamic_cast<PointerClickHandler*>(pressed)) handler->OnPointerClick(event);
}

// Forgets the gesture and the list, whose pointers refer to objects of the previous scene.
void UiSystem::OnSceneLoaded(World&) {
    pressActive = false;
    dragging = false;
    pressHandler = dragHandler = nullptr;
    elements.clear();
}

bool PointerOverUi(World& world) {
    return world.GetOrAddSystem<UiSystem>().IsOverUi(world, world.input.pointerPosition());
}

}  // namespace lr::platform
