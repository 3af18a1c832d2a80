// MeshRenderer: draws a mesh with a list of shared materials, one per sub-mesh (the last one
// repeats for extra sub-meshes). Drawn by cameras whose culling mask has the node's layer.
// material()/materials() give per-renderer copies made on first call, like instanced materials.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/geometry/mesh.h"
#include "platform/render/material.h"

#include <memory>
#include <vector>

namespace pv {

class MeshRenderer : public Component {
public:
    static void bind(TypeBuilder<MeshRenderer>& t);

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    // Drawn into the key light's shadow map (flat floors that nothing lies below can say no).
    bool castShadows = true;
    // Never moves (the lane, its surroundings): the main light and the ambient are lit per
    // vertex (exact on flat faces), the key light and its shadow per pixel where it reaches.
    bool staticLighting = false;

    // The first shared material, or null.
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of the first material (made once, then kept).
    std::shared_ptr<Material> material();
    // Own copies of all materials.
    const std::vector<std::shared_ptr<Material>>& materials();

    // World-space bounds of the mesh (a box around the transformed box).
    Bounds worldBounds() const;
    // Has its materials' pictures decoded ahead, once after each enabling: the renderer asks at
    // the start of each frame for the renderers still enabled then, so one that is shown and
    // hidden again at once (the lane behind the menus at start) costs nothing.
    void requestTextures();

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<bool> instanced_;
    bool texturesRequested_ = false;
};

} // namespace pv
