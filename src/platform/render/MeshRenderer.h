#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lr::platform {

class RenderRegistry;

// Draws a mesh at its object's placement; material slot i colours submesh i (a mesh with one
// submesh uses slot 0 for everything).
class MeshRenderer : public Behaviour {
public:
    MeshHandle mesh;
    std::vector<MaterialHandle> materials;
    bool visible = true;

    MeshRenderer() = default;
    MeshRenderer(MeshHandle m, MaterialHandle material);
    ~MeshRenderer() override;

    // The material of slot i, or nullptr.
    Material* material(std::size_t i = 0) const;
    // Slot i's material for this renderer alone: the first call copies the shared material so
    // later changes stay on this renderer; later calls return the same copy.
    Material& MaterialInstance(std::size_t i = 0);
    bool HasOwnInstance(std::size_t i = 0) const;

    // Drawn this frame: the object active, this renderer enabled and visible, a mesh set.
    bool shouldDraw() const;

    void OnCreate() override;

private:
    std::vector<bool> ownInstance;
    RenderRegistry* registry = nullptr;
};

}  // namespace lr::platform
