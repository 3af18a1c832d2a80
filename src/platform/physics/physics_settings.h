// PhysicsSettings: a scene's world settings (gravity, solver iterations), applied when the node
// wakes. Put one on any node of a scene whose world should differ from the defaults.
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

namespace pv {

class PhysicsSettings : public Component {
public:
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 20;

    void awake() override;
    Result<void> validate() override;
    static void bind(TypeBuilder<PhysicsSettings>& t);
};

} // namespace pv
