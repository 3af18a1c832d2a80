#include "platform/render/light.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace pv {

void Light::bind(TypeBuilder<Light>& t) {
    t.field("colour", &Light::colour);
    t.field("intensity", &Light::intensity);
    t.field("ambient", &Light::ambient);
}

Vec3 Light::direction() const {
    return glm::normalize(node().forward());
}

void Light::onEnable() {
    RenderWorld::addTo(scene().system<RenderWorld>().lights, this);
}
void Light::onDisable() {
    if (RenderWorld* w = scene().findSystem<RenderWorld>()) RenderWorld::removeFrom(w->lights, this);
}

} // namespace pv
