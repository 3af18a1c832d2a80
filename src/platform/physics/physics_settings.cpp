/*
 * Passes a scene's configured gravity and solver iteration count to its PhysicsWorld on awake, and
 * offers both as named fields with limits checked in validate.
 */
#include "platform/physics/physics_settings.h"

#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

#include <cmath>

namespace pv {

void PhysicsSettings::awake() {
    PhysicsWorld& world = scene().system<PhysicsWorld>();
    world.setGravity(gravity);
    world.setSolverIterations(solverIterations);
}

Result<void> PhysicsSettings::validate() {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z))
        return makeError("gravity must be finite");
    // The upper limit exists only here: PhysicsWorld::setSolverIterations raises values below 1
    // but caps nothing.
    if (solverIterations < 1 || solverIterations > 200) return makeError("solverIterations must be 1..200");
    return {};
}

void PhysicsSettings::bind(TypeBuilder<PhysicsSettings>& t) {
    t.field("gravity", &PhysicsSettings::gravity)
        .field("solverIterations", &PhysicsSettings::solverIterations);
}

} // namespace pv
