// PhysicsWorld: the Bullet world of one scene, reached with scene.system<PhysicsWorld>(). The
// engine's fixed-step loop calls fixedStep(dt) after the behaviours' fixedUpdate; each call is
// exactly one Bullet step of dt (no substeps), so the same inputs give the same run.
//
// One step:
//   1. bring Bullet in line with the scene: bodies and colliders added or removed by activation,
//      rebuilt after setting changes; nodes moved by code teleport their bodies (velocity kept);
//      kinematic bodies, static colliders and triggers follow their nodes;
//   2. step;
//   3. write dynamic bodies' poses back to their nodes;
//   4. compare contacts and trigger overlaps with the previous step and call, in order of
//      collider registration, onCollisionEnter (first contact of two solid colliders) and
//      onTriggerExit / onTriggerEnter on the behaviours of both sides: on each collider's node
//      and, when the collider sits below its rigid body's node, on that node too.
//
// Trigger rules. A pair is reported only when at least one side moves with a rigid body. An
// object resting inside a trigger is reported once. Deactivating, disabling or destroying a
// collider (or its node) inside a trigger reports nothing: its pairs are simply forgotten, so
// when it comes back it gets a fresh onTriggerEnter wherever it is. Teleporting a node is judged
// at the next step: if it left the volume, onTriggerExit; if it arrived in one, onTriggerEnter.
#pragma once

#include "platform/base/math.h"
#include "platform/core/scene.h"
#include "platform/physics/collision.h"

#include <cstdint>
#include <memory>

namespace pv {

class Collider;
class RigidBody;
struct PhysicsWorldImpl;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void fixedStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    // Constraint solver passes per step (20 by default: ten standing pins stay still).
    int solverIterations() const;
    void setSolverIterations(int n);

    // Closest hit along direction within maxDistance on the layers in layerMask. Trigger
    // colliders are skipped unless hitTriggers. A ray that starts inside a collider does not hit it.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                 bool hitTriggers = false);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
        return raycast(origin, direction, maxDistance, kDefaultRaycastLayers, hit);
    }

    // Brings Bullet in line with the scene now (done before every step and ray cast).
    void sync();

    // For tests and diagnostics.
    size_t bodyCount() const;
    size_t colliderCount() const;
    uint64_t stepCount() const;

    PhysicsWorldImpl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class RigidBody;

    std::unique_ptr<PhysicsWorldImpl> impl_;
};

} // namespace pv
