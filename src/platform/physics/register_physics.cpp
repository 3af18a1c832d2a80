/*
 * Puts the rigid body, the physics settings and the five collider classes into the type registry,
 * each under the string name that is passed beside its class.
 */
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_colliders.h"
#include "platform/register_types.h"

namespace pv {

void registerPhysicsTypes() {
    types().add<RigidBody>("RigidBody");
    types().add<PhysicsSettings>("PhysicsSettings");
    types().add<SphereCollider>("SphereCollider");
    types().add<BoxCollider>("BoxCollider");
    types().add<CapsuleCollider>("CapsuleCollider");
    types().add<CylinderCollider>("CylinderCollider");
    types().add<MeshCollider>("MeshCollider");
}

} // namespace pv
