/*
 * Lists the sky box in its scene's RenderWorld while enabled, and asks for its material's textures
 * to be decoded early.
 */
#include "platform/render/sky_box.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/render_world.h"

namespace pv {

void SkyBox::bind(TypeBuilder<SkyBox>& t) {
    t.field("material", &SkyBox::material);
}

void SkyBox::onEnable() {
    RenderWorld::addTo(scene().system<RenderWorld>().skyBoxes, this);
    if (material) material->decodeTexturesSoon(engine().resources());
}
void SkyBox::onDisable() {
    // Unlike in onEnable, the RenderWorld may be absent here, and then there is no list to leave.
    if (RenderWorld* w = scene().findSystem<RenderWorld>()) RenderWorld::removeFrom(w->skyBoxes, this);
}

} // namespace pv
