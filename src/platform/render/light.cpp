/*
 * Reads a light's type and fields from scene values and keeps the light in its scene's RenderWorld
 * list from onEnable to onDisable.
 */
#include "platform/render/light.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace pv {

// The match is exact, including case, and out keeps its old value on an error.
Result<void> ValueTraits<LightType>::read(LightType& out, const Value& v, LoadContext&) {
    if (v.isString() && v.asString() == "directional")
        out = LightType::Directional;
    else if (v.isString() && v.asString() == "spot")
        out = LightType::Spot;
    else
        return makeError("expected a light type: \"directional\" or \"spot\"");
    return {};
}

void Light::bind(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type);
    t.field("colour", &Light::colour);
    t.field("intensity", &Light::intensity);
    t.field("ambient", &Light::ambient);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("shadows", &Light::shadows);
    t.field("shadowResolution", &Light::shadowResolution);
}

Vec3 Light::direction() const {
    return glm::normalize(node().forward());
}

void Light::onEnable() {
    RenderWorld::addTo(scene().system<RenderWorld>().lights, this);
}
// Looks the RenderWorld up without requiring one, so disabling a light in a scene that has none
// does nothing.
void Light::onDisable() {
    if (RenderWorld* w = scene().findSystem<RenderWorld>()) RenderWorld::removeFrom(w->lights, this);
}

} // namespace pv
