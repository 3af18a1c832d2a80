/*
 * Holds the mesh and materials that a node is drawn with, and lists the component in the scene's
 * RenderWorld from onEnable to onDisable. The renderer and the overlay marking find it through
 * that list. Materials start out shared; material() and materials() replace entries of
 * sharedMaterials by clones, and instanced_ remembers by index which entries are already this
 * renderer's own.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace pv {

void MeshRenderer::bind(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("materials", &MeshRenderer::sharedMaterials);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("staticLighting", &MeshRenderer::staticLighting);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
    // The new material is shared again, so the next material() call must clone it rather than hand
    // it out as an own copy.
    if (!instanced_.empty()) instanced_.front() = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (sharedMaterials.empty()) return nullptr;
    // The list may have grown since the last call; added entries start as not yet cloned.
    instanced_.resize(sharedMaterials.size(), false);
    if (!instanced_[0] && sharedMaterials[0]) {
        sharedMaterials[0] = sharedMaterials[0]->clone();
        instanced_[0] = true;
    }
    return sharedMaterials[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    instanced_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // A null entry stays unmarked, so a material put there later is still cloned.
        if (!instanced_[i] && sharedMaterials[i]) {
            sharedMaterials[i] = sharedMaterials[i]->clone();
            instanced_[i] = true;
        }
    }
    return sharedMaterials;
}

Bounds MeshRenderer::worldBounds() const {
    Bounds out;
    if (!mesh) {
        // Without a mesh the box shrinks to a single point at the node.
        out.min = out.max = node().position();
        return out;
    }
    return toWorld(mesh->bounds(), node().localToWorld());
}

void MeshRenderer::onEnable() {
    RenderWorld::addTo(scene().system<RenderWorld>().renderers, this);
    // Lets requestTextures() run once more after each enabling.
    texturesRequested_ = false;
}

void MeshRenderer::requestTextures() {
    if (texturesRequested_) return;
    texturesRequested_ = true;
    for (const auto& m : sharedMaterials)
        if (m) m->decodeTexturesSoon(engine().resources());
}
void MeshRenderer::onDisable() {
    if (RenderWorld* w = scene().findSystem<RenderWorld>()) RenderWorld::removeFrom(w->renderers, this);
}

} // namespace pv
