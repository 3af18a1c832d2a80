// Collider base: common settings, their checks, and joining or leaving the physics world.
#include "platform/physics/collider.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_object.h"
#include "platform/physics/physics_world.h"

#include <cmath>

namespace pv {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

RigidBody* Collider::attachedRigidBody() const {
    if (world_) world_->impl().build();
    return attached_;
}

Result<void> Collider::checkCommon() const {
    if (!finite(center_)) return makeError("center must be finite");
    if (!(friction_ >= 0) || !std::isfinite(friction_)) return makeError("friction must be 0 or more");
    if (!(rollingFriction_ >= 0) || !std::isfinite(rollingFriction_))
        return makeError("rollingFriction must be 0 or more");
    if (!(restitution_ >= 0 && restitution_ <= 1)) return makeError("restitution must be between 0 and 1");
    return {};
}

Result<void> Collider::validate() {
    if (auto r = checkCommon(); !r) return r;
    return checkShape();
}

// Settings are checked when the world builds (before the next step or query), so code may add a
// collider and set its size right after without a refusal in between.
void Collider::onEnable() {
    scene().system<PhysicsWorld>().impl().add(*this);
}

void Collider::onDisable() {
    if (world_) world_->impl().remove(*this);
}

bool Collider::inWorld() const {
    if (!world_) return false;
    world_->impl().build();
    return object_ != nullptr;
}

void Collider::changed() {
    if (!world_) return;
    PhysicsWorldImpl& w = world_->impl();
    w.topologyDirty = true; // the trigger flag or validity may move the collider elsewhere
    if (object_) object_->dirty = true;
    w.anyDirty = true;
}

void Collider::setTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    changed();
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}

void Collider::setFriction(float f) {
    friction_ = f;
    changed();
}

void Collider::setRollingFriction(float f) {
    rollingFriction_ = f;
    changed();
}

void Collider::setRestitution(float r) {
    restitution_ = r;
    changed();
}

} // namespace pv
