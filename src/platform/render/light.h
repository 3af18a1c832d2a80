// Light: a directional light shining along its node's forward axis, with the scene's ambient
// colour. The renderer lights with the first active one (one directional light, per pixel).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace pv {

class Light : public Component {
public:
    static void bind(TypeBuilder<Light>& t);

    Vec4 colour{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Vec4 ambient{0.25f, 0.25f, 0.28f, 1};

    // World direction the light travels in.
    Vec3 direction() const;

    void onEnable() override;
    void onDisable() override;
};

} // namespace pv
