// RigidBody: settings, state access and forces, all passed straight to its Bullet body.
#include "platform/physics/rigid_body.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_object.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

namespace pv {

namespace {
// One NaN or infinite component is enough to fail the whole vector.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(float f) {
    return std::isfinite(f);
}
} // namespace

// The fields are bound to the members, not to the setters, so a value that arrives this way skips
// the checks in setMass() and setCenterOfMass(). validate() catches a bad one when the body is
// enabled.
void RigidBody::bind(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass_);
    t.field("drag", &RigidBody::drag_);
    t.field("angularDrag", &RigidBody::angularDrag_);
    t.field("useGravity", &RigidBody::useGravity_);
    t.field("isKinematic", &RigidBody::isKinematic_);
    t.field("continuousCollision", &RigidBody::continuousCollision_);
    t.field("freezePositionX", &RigidBody::freezePosX_);
    t.field("freezePositionY", &RigidBody::freezePosY_);
    t.field("freezePositionZ", &RigidBody::freezePosZ_);
    t.field("freezeRotationX", &RigidBody::freezeRotX_);
    t.field("freezeRotationY", &RigidBody::freezeRotY_);
    t.field("freezeRotationZ", &RigidBody::freezeRotZ_);
    t.field("autoCenterOfMass", &RigidBody::autoCenterOfMass_);
    t.field("centerOfMass", &RigidBody::centerOfMass_);
    t.field("sleepThreshold", &RigidBody::sleepThreshold_);
    t.field("sleepDelay", &RigidBody::sleepDelay_);
    t.field("sleepWhenPlaced", &RigidBody::sleepWhenPlaced_);
    t.method("wakeUp", &RigidBody::wakeUp);
    t.method("sleep", &RigidBody::sleep);
}

// The comparisons are negated so that NaN fails too: NaN > 0 is false, so !(NaN > 0) is true.
// finite() then catches infinity. Drag and the sleep threshold may be 0; mass and the sleep delay
// may not.
Result<void> RigidBody::validate() {
    if (!(mass_ > 0) || !finite(mass_))
        return makeError("mass must be greater than 0 (got " + numberToText(mass_) + ")");
    if (!(drag_ >= 0) || !finite(drag_)) return makeError("drag must be 0 or more");
    if (!(angularDrag_ >= 0) || !finite(angularDrag_)) return makeError("angularDrag must be 0 or more");
    if (!(sleepThreshold_ >= 0) || !finite(sleepThreshold_))
        return makeError("sleepThreshold must be 0 or more");
    if (!(sleepDelay_ > 0) || !finite(sleepDelay_)) return makeError("sleepDelay must be greater than 0");
    if (!finite(centerOfMass_)) return makeError("centerOfMass must be finite");
    return {};
}

void RigidBody::onEnable() {
    if (auto r = validate(); !r) {
        log("physics: node '", node().path(), "': RigidBody: ", r.error(), "; left out of the world");
        return;
    }
    scene().system<PhysicsWorld>().impl().add(*this);
}

// world_ is null when onEnable() refused the settings, and then there is nothing to take out.
void RigidBody::onDisable() {
    if (world_) world_->impl().remove(*this);
}

// Called by setters after they store a value. A body left out for bad settings is tried again
// here, so correcting the value brings it back: setDrag(-1) takes it out of the world, and a later
// setDrag(0.5) goes through onEnable() and adds it.
void RigidBody::changed() {
    if (!world_) {
        if (isActiveAndEnabled()) onEnable();
        return;
    }
    if (auto r = validate(); !r) {
        log("physics: node '", node().path(), "': RigidBody: ", r.error(), "; left out of the world");
        world_->impl().remove(*this);
        return;
    }
    // Only flags are raised, so several setters in a row share one rebuild, done by the next
    // build(), for instance through live().
    object_->dirty = true;
    world_->impl().anyDirty = true;
}

// Because build() runs first, a force or a query straight after a setter meets the new settings.
// object_ is read after the build, and callers fetch the pointer anew each time, since a later
// setter may ask for another rebuild.
PhysicsObject* RigidBody::live() const {
    if (!world_) return nullptr;
    world_->impl().build();
    return object_ && object_->object ? object_ : nullptr;
}

// Returns true when the value was refused, so callers return at once. A NaN let into Bullet would
// spread from the velocity to the pose at the next step.
bool RigidBody::refuseNonFinite(const char* what, Vec3 v) const {
    if (finite(v)) return false;
    log("physics: node '", node().path(), "': RigidBody: refused a non-finite ", what, " (", v.x, ", ", v.y,
        ", ", v.z, ")");
    return true;
}

// --- settings -----------------------------------------------------------------------------------

void RigidBody::setMass(float m) {
    // A bad mass is refused and the old one kept, so the body stays in the world. The drag setters
    // store first and leave the check to changed().
    if (!(m > 0) || !finite(m)) {
        log("physics: node '", node().path(), "': RigidBody: mass must be greater than 0 (got ", m,
            "); kept ", mass_);
        return;
    }
    mass_ = m;
    changed();
}

void RigidBody::setDrag(float d) {
    drag_ = d;
    changed();
}

void RigidBody::setAngularDrag(float d) {
    angularDrag_ = d;
    changed();
}

void RigidBody::setUseGravity(bool on) {
    // An unchanged value returns early, which spares a rebuild.
    if (useGravity_ == on) return;
    useGravity_ = on;
    changed();
}

void RigidBody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    changed();
}

void RigidBody::setContinuousCollision(bool on) {
    continuousCollision_ = on;
    changed();
}

void RigidBody::setFreezePosition(bool x, bool y, bool z) {
    freezePosX_ = x;
    freezePosY_ = y;
    freezePosZ_ = z;
    changed();
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freezeRotX_ = x;
    freezeRotY_ = y;
    freezeRotZ_ = z;
    changed();
}

// The live body gives the centre in use, including one worked out from the colliders. Outside the
// world an automatic centre is not known and reads as zero.
Vec3 RigidBody::centerOfMass() const {
    if (PhysicsObject* o = live()) return toPv(o->offset.getOrigin());
    return autoCenterOfMass_ ? Vec3(0) : centerOfMass_;
}

// An explicit centre switches the automatic one off until resetCenterOfMass(). The refusal comes
// first, so a bad value changes neither member.
void RigidBody::setCenterOfMass(Vec3 local) {
    if (refuseNonFinite("centre of mass", local)) return;
    centerOfMass_ = local;
    autoCenterOfMass_ = false;
    changed();
}

void RigidBody::resetCenterOfMass() {
    autoCenterOfMass_ = true;
    changed();
}

void RigidBody::setSleepThreshold(float t) {
    sleepThreshold_ = t;
    changed();
}

// Only stored: unlike the threshold, the delay asks for no rebuild.
void RigidBody::setSleepDelay(float seconds) {
    sleepDelay_ = seconds;
}

void RigidBody::setSleepWhenPlaced(bool on) {
    sleepWhenPlaced_ = on;
}

// --- state --------------------------------------------------------------------------------------

Vec3 RigidBody::velocity() const {
    PhysicsObject* o = live();
    return o ? toPv(o->rigid()->getLinearVelocity()) : Vec3(0);
}

void RigidBody::setVelocity(Vec3 v) {
    if (refuseNonFinite("velocity", v)) return;
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();
    // Bullet does not apply the linear factor when a velocity is set directly, so it is applied
    // here: with a factor of (1, 0, 1), a request for (3, 5, 0) becomes (3, 0, 0).
    rb->setLinearVelocity(toBt(v) * rb->getLinearFactor());
    // Bullet does not move a sleeping body, whatever velocity it holds.
    rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    PhysicsObject* o = live();
    return o ? toPv(o->rigid()->getAngularVelocity()) : Vec3(0);
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (refuseNonFinite("angular velocity", w)) return;
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();
    rb->setAngularVelocity(toBt(w) * rb->getAngularFactor());
    rb->activate(true);
}

// Read from the node, not from Bullet, so it gives the new place right after setPosition(), before
// the body has been teleported.
Vec3 RigidBody::position() const {
    return node().position();
}

void RigidBody::setPosition(Vec3 p) {
    if (refuseNonFinite("position", p)) return;
    node().setPosition(p); // the next step (or ray cast) teleports the body
}

Quat RigidBody::rotation() const {
    return node().rotation();
}

void RigidBody::setRotation(Quat q) {
    if (!std::isfinite(q.w) || refuseNonFinite("rotation", Vec3(q.x, q.y, q.z))) return;
    node().setRotation(q);
}

Vec3 RigidBody::worldCenterOfMass() const {
    // The pose comes from the node, so a move made since the last step already counts. An
    // unrotated node at (0, 1, 0) with an offset of (0, 0.5, 0) gives (0, 1.5, 0).
    if (PhysicsObject* o = live()) return toPv((poseOf(node()) * o->offset).getOrigin());
    return node().position();
}

bool RigidBody::isSleeping() const {
    PhysicsObject* o = live();
    return o && !o->rigid()->isActive();
}

void RigidBody::wakeUp() {
    if (PhysicsObject* o = live()) o->rigid()->activate(true);
}

void RigidBody::sleep() {
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();
    // Velocities are cleared first, or the body would take up its old motion when woken.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // setActivationState() would leave a body marked DISABLE_DEACTIVATION as it is; the forced
    // call does not.
    rb->forceActivationState(ISLAND_SLEEPING);
}

// --- forces -------------------------------------------------------------------------------------

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (refuseNonFinite("force", force)) return;
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();
    btVector3 f = toBt(force);
    // Bullet gathers forces until the next step and spreads them over its dt, while an impulse
    // changes the velocity at once. The two modes that ignore mass multiply by it, because Bullet
    // divides by it again: at mass 2, an acceleration of 10 is applied as a force of 20, and a
    // velocity change of 3 as an impulse of 6.
    switch (mode) {
    case ForceMode::Force:
        rb->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        rb->applyCentralForce(f * mass_);
        break;
    case ForceMode::Impulse:
        rb->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rb->applyCentralImpulse(f * mass_);
        break;
    }
    rb->activate(true);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    if (refuseNonFinite("force", force) || refuseNonFinite("force position", point)) return;
    if (!world_) return;
    world_->impl().sync(); // the body must stand where its node is
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();
    btVector3 f = toBt(force);
    // The arm from the centre of mass, in world axes; Bullet takes the torque as arm x force. A
    // force of (0, 0, 10) at an arm of (1, 0, 0) adds a torque of (0, -10, 0).
    btVector3 rel = toBt(point) - rb->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rb->applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        // The mass cancels out only in the straight-line part; the spin still depends on the arm
        // and the body's inertia.
        rb->applyForce(f * mass_, rel);
        break;
    case ForceMode::Impulse:
        rb->applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        rb->applyImpulse(f * mass_, rel);
        break;
    }
    rb->activate(true);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    if (refuseNonFinite("torque", torque)) return;
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();
    btVector3 t = toBt(torque);
    // Bullet keeps the inverse tensor, so it is inverted back to turn an angular acceleration into
    // a torque. With an inertia of 4 about an axis, 3 rad/s² needs a torque of 12.
    btMatrix3x3 inertiaWorld = rb->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force:
        rb->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        rb->applyTorque(inertiaWorld * t);
        break;
    case ForceMode::Impulse:
        rb->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        // Added straight to the velocity, so inertia plays no part. The angular factor must be
        // applied by hand here, whereas applyTorque() and applyTorqueImpulse() do it themselves.
        rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}

void RigidBody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!finite(force) || !finite(radius) || !finite(upwardsModifier)) {
        log("physics: node '", node().path(), "': RigidBody: refused an explosion with non-finite settings");
        return;
    }
    if (refuseNonFinite("explosion centre", centre) || !world_) return;
    // The distances below use Bullet's transform, so a node moved by code must be brought in line
    // first.
    world_->impl().sync();
    PhysicsObject* o = live();
    if (!o || isKinematic_) return;
    btRigidBody* rb = o->rigid();

    // The body's point nearest the centre, over all its shapes (the centre of mass if it has none).
    btVector3 c = toBt(centre);
    btVector3 nearest = rb->getCenterOfMassPosition();
    btScalar distance = (nearest - c).length();
    if (o->compound && o->compound->getNumChildShapes() > 0) {
        // A sphere with no radius and no margin stands for the centre point, so the distance found
        // is the one to the shape itself.
        btSphereShape point(0);
        point.setMargin(0);
        distance = BT_LARGE_FLOAT;
        for (int i = 0; i < o->compound->getNumChildShapes(); ++i) {
            // The cast is unchecked: each child of the compound must be convex.
            auto* shape = static_cast<const btConvexShape*>(o->compound->getChildShape(i));
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&point, shape, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput in;
            in.m_transformA = btTransform(btQuaternion::getIdentity(), c);
            in.m_transformB = rb->getWorldTransform() * o->compound->getChildTransform(i);
            btPointCollector out;
            gjk.getClosestPoints(in, out, nullptr);
            if (!out.m_hasResult) continue;
            btScalar d = out.m_distance;
            btVector3 p = out.m_pointInWorld;
            // A zero distance gives full strength below, and taking the centre as the point leaves
            // the direction to upwardsModifier or the fallbacks.
            if (d <= 0) { // the centre is inside this shape
                d = 0;
                p = c;
            }
            if (d < distance) {
                distance = d;
                nearest = p;
            }
        }
        // Still the starting value, so no shape gave a result; the centre of mass stands in.
        if (distance == BT_LARGE_FLOAT) {
            nearest = rb->getCenterOfMassPosition();
            distance = (nearest - c).length();
        }
    }
    if (radius > 0 && distance > radius) return;
    // With force 100 and radius 4, a distance of 1 gives 75 and a distance of 4 gives 0. A radius
    // of 0 or less skips both the cut-off and the falloff.
    btScalar strength = radius > 0 ? force * (1 - distance / radius) : force;
    // Lowering the origin tilts the push upwards: from (0, 0, 0) with a modifier of 2, a nearest
    // point at (2, 0, 0) is pushed along (2, 2, 0), at 45 degrees. The strength still uses the
    // distance from the real centre.
    btVector3 from = c - btVector3(0, upwardsModifier, 0);
    btVector3 dir = nearest - from;
    // A zero vector cannot be normalised. With the centre inside a shape and no modifier, the push
    // goes towards the centre of mass, and straight up if that coincides too.
    if (dir.length2() < 1e-12f) dir = rb->getCenterOfMassPosition() - from;
    if (dir.length2() < 1e-12f) dir = btVector3(0, 1, 0);
    dir.normalize();
    addForceAtPosition(toPv(dir * strength), toPv(nearest), mode);
}

} // namespace pv
