/*
 * Holds a mesh and its material slots and keeps this renderer listed in the world's render
 * registry from OnCreate until destruction. Slots hold shared materials until MaterialInstance
 * swaps in a private copy, with ownInstance remembering which slots were swapped.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace lr::platform {

MeshRenderer::MeshRenderer(MeshHandle m, MaterialHandle material) : mesh(std::move(m)) {
    materials.push_back(std::move(material));
}

MeshRenderer::~MeshRenderer() {
    if (registry) registry->Remove(this);
}

void MeshRenderer::OnCreate() {
    registry = &world().GetOrAddSystem<RenderRegistry>();
    registry->Add(this);
}

Material* MeshRenderer::material(std::size_t i) const {
    return i < materials.size() ? materials[i].get() : nullptr;
}

Material& MeshRenderer::MaterialInstance(std::size_t i) {
    if (materials.size() <= i) materials.resize(i + 1);
    if (ownInstance.size() <= i) ownInstance.resize(i + 1, false);
    // Only this renderer's pointer is replaced, so others sharing the old material keep it; an
    // empty slot gets a default Material.
    if (!ownInstance[i]) {
        materials[i] =
            materials[i] ? std::make_shared<Material>(*materials[i]) : std::make_shared<Material>();
        ownInstance[i] = true;
    }
    return *materials[i];
}

bool MeshRenderer::HasOwnInstance(std::size_t i) const {
    return i < ownInstance.size() && ownInstance[i];
}

bool MeshRenderer::shouldDraw() const {
    return visible && mesh && !mesh->indices.empty() && isActiveAndEnabled();
}

}  // namespace lr::platform
