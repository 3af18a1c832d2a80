// Collider: base of the collision shapes. A collider on a node that carries a RigidBody, or on a
// descendant of one, becomes one child of that body's compound shape; any other collider is static
// scenery that follows its node when code moves it. A trigger collider never pushes anything: it
// reports onTriggerEnter / onTriggerExit instead (see physics_world.h for the exact rules).
//
// Settings are read from scene files through reflection (isTrigger, center, friction,
// rollingFriction, restitution) and checked by validate(); changing them from code goes through
// the setters, which rebuild the shape before the next step.
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"

#include <memory>

namespace pv {

class PhysicsWorld;
class RigidBody;
struct PhysicsObject;
struct PhysicsWorldImpl;
struct BuiltShape;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // Offset of the shape from the node's origin, in the node's local axes (scaled with the node).
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    // A body made of several colliders takes its surface settings from its first collider.
    float friction() const { return friction_; }
    void setFriction(float f);
    float rollingFriction() const { return rollingFriction_; }
    void setRollingFriction(float f);
    float restitution() const { return restitution_; }
    void setRestitution(float r);

    // The rigid body this collider moves with (null for static scenery and free triggers).
    RigidBody* attachedRigidBody() const;
    // In the physics world right now (active, enabled and with valid settings).
    bool inWorld() const;

    Result<void> validate() override;

    void onEnable() override;
    void onDisable() override;

protected:
    // Shape-specific checks; the message names the field ("radius must be greater than 0").
    virtual Result<void> checkShape() const = 0;
    // The Bullet shape at the node's lossy scale, with its volume and centroid in the shape's frame.
    virtual Result<BuiltShape> buildShape(Vec3 scale) const = 0;
    // Field setters call this so the world rebuilds what uses the collider.
    void changed();
    // The Bullet object this collider is part of, and its index in that object's compound.
    PhysicsObject* physicsObject() const { return object_; }
    int childIndex() const { return child_; }
    // Registers the common fields on a subclass.
    template <class T>
    static void bindCommon(TypeBuilder<T>& t) {
        t.template field<bool>("isTrigger", &Collider::isTrigger_);
        t.template field<Vec3>("center", &Collider::center_);
        t.template field<float>("friction", &Collider::friction_);
        t.template field<float>("rollingFriction", &Collider::rollingFriction_);
        t.template field<float>("restitution", &Collider::restitution_);
    }

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    Result<void> checkCommon() const;

    bool isTrigger_ = false;
    Vec3 center_{0};
    float friction_ = 0.5f;
    float rollingFriction_ = 0;
    float restitution_ = 0;

    // Owned by the world while registered.
    PhysicsWorld* world_ = nullptr;
    PhysicsObject* object_ = nullptr; // the Bullet object this collider is part of
    int child_ = 0;                   // its index in that object's compound
    uint64_t seq_ = 0;                // registration number: orders events deterministically
    RigidBody* attached_ = nullptr;
    bool refused_ = false; // settings failed validate(); reported once until they change
};

} // namespace pv
