// Light: a directional light shining along its node's forward axis with the scene's ambient
// colour, or a spot light at the node's position shining along it. The renderer lights with the
// first active directional light (the main light, per pixel, with the ambient) and the first
// active spot light (the key light, per pixel; with shadows when it casts them, from a shadow
// map drawn from the light over the renderers that cast shadows).
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace pv {

enum class LightType { Directional, Spot };

template <>
struct ValueTraits<LightType> {
    static Result<void> read(LightType& out, const Value& v, LoadContext&);
    static Value write(LightType t) { return t == LightType::Spot ? "spot" : "directional"; }
};

class Light : public Component {
public:
    static void bind(TypeBuilder<Light>& t);

    LightType type = LightType::Directional;
    Vec4 colour{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Vec4 ambient{0.25f, 0.25f, 0.28f, 1};
    // Spot lights: reach in world units (the light fades out toward it) and the full cone angle
    // in degrees (its edge fades over the outer fifth).
    float range = 20;
    float spotAngle = 60;
    // Spot lights: shadows from a square shadow map of this many pixels a side, filtered soft.
    bool shadows = false;
    int shadowResolution = 1024;

    // World direction the light travels in.
    Vec3 direction() const;

    void onEnable() override;
    void onDisable() override;
};

} // namespace pv
