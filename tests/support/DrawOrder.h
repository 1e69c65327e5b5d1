#pragma once

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UiSystem.h"

namespace lr::test {

// The widgets of every canvas in the order they are drawn, as the renderer gets them: a later
// element draws over an earlier one.
class DrawOrder {
public:
    explicit DrawOrder(platform::World& world)
        : list(world.GetOrAddSystem<platform::UiSystem>().BuildDrawList(world)) {}

    // Its place in the drawing list, -1 when it is not drawn.
    int IndexOf(const platform::SceneObject& object) const {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].object == &object) return static_cast<int>(i);
        return -1;
    }
    bool Drawn(const platform::SceneObject& object) const { return IndexOf(object) >= 0; }
    // Both drawn, `top` after `below`.
    bool DrawsOver(const platform::SceneObject& top, const platform::SceneObject& below) const {
        const int t = IndexOf(top), b = IndexOf(below);
        return t >= 0 && b >= 0 && t > b;
    }
    // `top` draws over `below` as an opaque picture that takes in all of it: nothing of
    // `below` shows through or around it.
    bool Hides(const platform::SceneObject& top, const platform::SceneObject& below) const {
        if (!DrawsOver(top, below)) return false;
        const platform::UiElement& t = list[static_cast<std::size_t>(IndexOf(top))];
        const platform::UiElement& b = list[static_cast<std::size_t>(IndexOf(below))];
        const auto* image = top.Get<platform::ImageView>();
        if (!image || !image->enabled || image->color.a * t.alpha < 0.999f) return false;
        return t.screenRect.Contains(b.screenRect.min) && t.screenRect.Contains(b.screenRect.max);
    }

    // Every drawn object under `root` (itself included), in drawing order.
    std::vector<const platform::SceneObject*> DrawnUnder(const platform::SceneObject& root) const {
        std::vector<const platform::SceneObject*> out;
        for (const auto& e : list)
            if (e.object == &root || e.object->IsChildOf(root)) out.push_back(e.object);
        return out;
    }

    const std::vector<platform::UiElement> list;
};

}  // namespace lr::test
