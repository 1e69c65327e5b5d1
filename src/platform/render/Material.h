#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"

namespace lr::platform {

// How a surface is drawn: its colour multiplies the mesh's vertex colours. Materials are
// shared by handle, so tinting a shared material tints every renderer that uses it; a renderer
// that needs its own tint (a traffic car's random colour) takes MeshRenderer::MaterialInstance.
struct Material {
    std::string name;
    Color color{1.0f};
    // Added after lighting; glowing boosts, rocket flames and markers ignore the shade.
    Color emissive{0.0f, 0.0f, 0.0f, 0.0f};
    // Drawn without light and fog (sky props, effects).
    bool unlit = false;
    // Kept but not drawn (a car shown as a silhouette switches its paint off).
    bool hidden = false;
    // Blended with what is behind (color.a below 1 also blends).
    bool transparent = false;

    bool blended() const { return transparent || color.a < 0.999f; }
};

using MaterialHandle = std::shared_ptr<Material>;

inline MaterialHandle MakeMaterial(const Color& color, std::string name = {}) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    return m;
}

}  // namespace lr::platform
