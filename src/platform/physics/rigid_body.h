// RigidBody: makes its node (and the colliders on it and on its descendants) a moving body of the
// scene's PhysicsWorld. Dynamic bodies write their pose back to the node after every step;
// kinematic bodies follow their node; moving a dynamic body's node from code teleports it and
// keeps its velocity.
//
// Scene fields: mass, drag, angularDrag, useGravity, isKinematic, continuousCollision,
// freezePositionX/Y/Z, freezeRotationX/Y/Z, autoCenterOfMass, centerOfMass, sleepThreshold,
// sleepDelay, sleepWhenPlaced.
// drag and angularDrag are decay rates per second: with nothing else acting, speed falls as
// exp(-drag * t).
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/physics/collision.h"

namespace pv {

class PhysicsWorld;
struct PhysicsObject;
struct PhysicsWorldImpl;

class RigidBody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    // Swept collision for fast bodies (the ball): never tunnels through thin walls.
    bool continuousCollision() const { return continuousCollision_; }
    void setContinuousCollision(bool on);
    // Freezing: the axis takes no motion from forces or contacts (world axes).
    void setFreezePosition(bool x, bool y, bool z);
    void setFreezeRotation(bool x, bool y, bool z);
    bool freezeRotation() const { return freezeRotX_ && freezeRotY_ && freezeRotZ_; }
    // Centre of mass in the node's axes, in world units from the node's origin. By default it is
    // the volume-weighted centre of the colliders.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    // Below this speed (units/s and rad/s) for sleepDelay seconds (two by default) the body may
    // sleep; a shorter delay lets bodies that have come to rest stop costing steps sooner.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float t);
    float sleepDelay() const { return sleepDelay_; }
    void setSleepDelay(float seconds);
    // A body put down at rest by code (its node moved while it has no velocity) sleeps until
    // something touches it, instead of settling onto its support: a rack of pins stands still
    // until the ball arrives. Off by default.
    bool sleepWhenPlaced() const { return sleepWhenPlaced_; }
    void setSleepWhenPlaced(bool on);

    // State. Setting a velocity wakes the body; non-finite values are refused with a log line.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(Vec3 w);
    // The node's world pose; setting it teleports the body and wakes it, velocity unchanged.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    // World position of the centre of mass.
    Vec3 worldCenterOfMass() const;
    bool isSleeping() const;
    void wakeUp();
    void sleep();

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from centre: nothing when the body's nearest point is farther than radius
    // (radius 0: any distance), full force at the centre falling off linearly to 0 at radius.
    // The direction runs from the centre moved down by upwardsModifier to the body's nearest
    // point, where the force is applied.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // True while the body is in the world (node active, component enabled, valid settings).
    bool inWorld() const { return world_ != nullptr; }

    Result<void> validate() override;
    void onEnable() override;
    void onDisable() override;

    static void bind(TypeBuilder<RigidBody>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    void changed();
    // The Bullet body, built first if a rebuild is pending (null while not in the world).
    PhysicsObject* live() const;
    bool refuseNonFinite(const char* what, Vec3 v) const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuousCollision_ = false;
    bool freezePosX_ = false, freezePosY_ = false, freezePosZ_ = false;
    bool freezeRotX_ = false, freezeRotY_ = false, freezeRotZ_ = false;
    bool autoCenterOfMass_ = true;
    Vec3 centerOfMass_{0};
    float sleepThreshold_ = 0.05f;
    float sleepDelay_ = 2.0f; // Bullet's own; shorter ones are counted by the world
    bool sleepWhenPlaced_ = false;

    PhysicsWorld* world_ = nullptr;
    PhysicsObject* object_ = nullptr;
    uint64_t seq_ = 0;
};

} // namespace pv
