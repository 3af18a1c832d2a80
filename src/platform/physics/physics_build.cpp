// Turning bodies and colliders into Bullet objects: which collider goes into which body, compound
// shapes, centre of mass and inertia, body settings and the collision filter groups.
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_object.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pv {

namespace {

// A radius or size typed a million times too big (1e30) makes Bullet's bounds and the volume
// infinite; such a shape is refused with its size rather than simulated.
Result<BuiltShape> sizeChecked(Result<BuiltShape> built) {
    // Passes a failed build through untouched, so callers test one result for both kinds of
    // failure. The extent is the longest side of the shape's box at identity, with the node's
    // scale already in it.
    if (!built) return built;
    btVector3 lo, hi;
    built->shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 d = hi - lo;
    float across = std::max({d.x(), d.y(), d.z()});
    // The negated comparison also refuses an extent that is NaN, which a plain "across > 1e6f"
    // would let through.
    if (!(across <= 1e6f) || !std::isfinite(built->volume)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", double(across));
        return makeError(std::string("too large (") + text +
                         " m across with the node's scale, at most 1e+06)");
    }
    return built;
}

} // namespace

// Climbs from the collider's own node towards the root and returns the first body that is in a
// world, so the nearest ancestor wins. The root node itself is not looked at. Null means the
// collider stands alone as scenery or a free trigger.
RigidBody* PhysicsWorldImpl::ownerBody(const Collider& c) const {
    for (Node* n = &c.node(); n && n != &scene.root(); n = n->parent())
        for (RigidBody* b : n->getComponents<RigidBody>())
            if (b->world_) return b;
    return nullptr;
}

// Regroups the colliders under their objects and marks dirty only what differs; no shape is built
// here. Body lists are emptied and refilled, while standalone objects are kept if their kind still
// fits.
void PhysicsWorldImpl::assignColliders() {
    // From scratch, in registration order, so child order never depends on history.
    std::vector<std::vector<Collider*>> before;
    // The old lists are stored by position among the Body objects. The loop over colliders creates
    // and destroys only other kinds, so the k-th body is still the k-th when the lists are
    // compared at the end.
    for (auto& o : objects) {
        if (o->kind != PhysicsObject::Kind::Body) continue;
        before.push_back(std::move(o->colliders));
        o->colliders.clear();
    }
    for (Collider* c : colliders) {
        if (auto ok = c->validate(); !ok) {
            // Logged once per refusal: the flag is cleared when the collider validates again, so a
            // later failure is reported anew.
            if (!c->refused_)
                log("physics: node '", c->node().path(), "': ", c->typeName(), ": ", ok.error(),
                    "; left out of the world");
            c->refused_ = true;
            // A standalone object dies with its collider. A body's object stays, and the collider
            // missing from its refilled list is what marks it for a rebuild.
            if (c->object_ && c->object_->kind != PhysicsObject::Kind::Body) destroyObject(c->object_);
            c->object_ = nullptr;
            c->attached_ = nullptr;
            continue;
        }
        c->refused_ = false;
        RigidBody* body = ownerBody(*c);
        bool attachedChanged = c->attached_ != body;
        c->attached_ = body;
        PhysicsObject* cur = c->object_;
        if (!c->isTrigger_ && body) {
            if (cur && cur->kind != PhysicsObject::Kind::Body) destroyObject(cur);
            // A body found by ownerBody must already have its object, as it is used here
            // unchecked. The child index is the position in the list, and rebuildBody renumbers it
            // if a shape before it fails to build.
            PhysicsObject* bo = body->object_;
            c->object_ = bo;
            c->child_ = static_cast<int>(bo->colliders.size());
            bo->colliders.push_back(c);
            continue;
        }
        auto want = c->isTrigger_ ? PhysicsObject::Kind::Trigger : PhysicsObject::Kind::Static;
        if (cur && cur->kind == want) {
            // Which body a trigger hangs on decides the flags rebuildStandalone gives it, so a
            // change needs a rebuild even though the kind is the same.
            if (want == PhysicsObject::Kind::Trigger && attachedChanged) {
                cur->dirty = true;
                anyDirty = true;
            }
            continue;
        }
        if (cur && cur->kind != PhysicsObject::Kind::Body) destroyObject(cur);
        auto o = std::make_unique<PhysicsObject>();
        o->kind = want;
        o->colliders = {c};
        o->node = &c->node();
        o->node->watchTransform();
        c->object_ = o.get();
        c->child_ = 0;
        objects.push_back(std::move(o));
        anyDirty = true;
    }
    size_t k = 0;
    for (auto& o : objects) {
        if (o->kind != PhysicsObject::Kind::Body) continue;
        // Order counts as well as membership, since positions are child indices. With {A, B}
        // before and A now refused, the list is {B} and the body is rebuilt. A collider that
        // rebuildBody dropped returns to the list here if it validates, so the lists differ and it
        // is tried again.
        if (k >= before.size() || before[k] != o->colliders) {
            o->dirty = true;
            anyDirty = true;
        }
        ++k;
    }
}

void PhysicsWorldImpl::insert(PhysicsObject& o) {
    using F = btBroadphaseProxy::CollisionFilterGroups;
    objectsInserted = true;
    if (btRigidBody* rb = o.rigid()) {
        if (rb->isKinematicObject())
            world.addRigidBody(rb, F::KinematicFilter, F::AllFilter);
        else
            world.addRigidBody(rb, F::DefaultFilter, F::AllFilter);
        // Adding sets world gravity on every dynamic body; bodies without gravity keep none.
        if (!o.body->useGravity()) rb->setGravity(btVector3(0, 0, 0));
    } else if (o.kind == PhysicsObject::Kind::Trigger && o.attachedTrigger) {
        // Scenery's mask shuts out only the static group, so a trigger in the sensor group meets
        // scenery as well as bodies.
        world.addCollisionObject(o.object.get(), F::SensorTrigger, F::AllFilter);
    } else {
        // Scenery never meets scenery (nor free triggers).
        world.addCollisionObject(o.object.get(), F::StaticFilter, F::AllFilter ^ F::StaticFilter);
    }
}

void PhysicsWorldImpl::extract(PhysicsObject& o) {
    objectsExtracted = true;
    // An object without a broadphase handle is not in the world, so extracting twice, or before
    // the first insert, does no harm.
    if (!o.object || !o.object->getBroadphaseHandle()) return;
    if (btRigidBody* rb = o.rigid())
        world.removeRigidBody(rb);
    else
        world.removeCollisionObject(o.object.get());
}

// Takes the object out of Bullet's world before freeing it, as the world holds a bare pointer. The
// pointer passed in dangles afterwards.
void PhysicsWorldImpl::destroyObject(PhysicsObject* o) {
    extract(*o);
    std::erase(bodyObjects, o);
    std::erase(movedObjects, o);
    // A collider may already have been handed to another object; only links that still point here
    // are cleared.
    for (Collider* c : o->colliders)
        if (c && c->object_ == o) c->object_ = nullptr;
    auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& p) { return p.get() == o; });
    if (it != objects.end()) objects.erase(it);
}

void PhysicsWorldImpl::rebuild(PhysicsObject& o) {
    // Cleared before building, so a shape that fails is not retried until something marks the
    // object dirty again.
    o.dirty = false;
    if (o.kind == PhysicsObject::Kind::Body)
        rebuildBody(o);
    else
        rebuildStandalone(o);
}

void PhysicsWorldImpl::rebuildStandalone(PhysicsObject& o) {
    extract(o);
    Collider& c = *o.colliders[0];
    Node& n = c.node();
    o.scale = lossyScale(n);
    o.nodeVersion = n.transformVersion();
    auto built = sizeChecked(c.buildShape(o.scale));
    if (!built) {
        log("physics: node '", n.path(), "': ", c.typeName(), ": ", built.error(), "; left out of the world");
        // The Bullet object goes before the shapes because it points at one of them.
        o.object.reset();
        o.shapes.clear();
        return;
    }
    o.shapes.clear();
    o.shapes.push_back(std::move(built->shape));
    // The centre is given in the node's unscaled units: a centre of (0, 1, 0) at scale 2 puts the
    // shape 2 along the node's y axis. The node's rotation comes in later, when the pose is
    // multiplied by this offset.
    o.offset = btTransform(btQuaternion::getIdentity(), toBt(c.center() * o.scale));
    if (!o.object) o.object = std::make_unique<btCollisionObject>();
    btCollisionObject& obj = *o.object;
    obj.setCollisionShape(o.shapes[0].get());
    obj.setUserPointer(&o);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    o.attachedTrigger = false;
    if (o.kind == PhysicsObject::Kind::Trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (c.attached_) {
            // Moves with a body: it must meet scenery too, and never sleep.
            flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
            o.attachedTrigger = true;
            obj.setActivationState(DISABLE_DEACTIVATION);
        }
    }
    // Scenery counts as asleep, so Bullet skips its pairs with sleeping bodies (pins at rest on
    // the lane or inside their fall volumes keep their last contacts and cost nothing).
    if (!o.attachedTrigger) obj.setActivationState(ISLAND_SLEEPING);
    obj.setCollisionFlags(flags);
    obj.setFriction(c.friction());
    obj.setRollingFriction(c.rollingFriction());
    obj.setRestitution(c.restitution());
    obj.setWorldTransform(poseOf(n) * o.offset);
    insert(o);
}

namespace {

// Inertia of a child about the body's centre of mass, in the body's axes (parallel axis theorem).
btMatrix3x3 childInertia(const BuiltShape& built, float mass, const btTransform& child) {
    btMatrix3x3 own;
    if (built.hasInertia) {
        own = built.inertiaPerMass.scaled(btVector3(mass, mass, mass));
    } else {
        btVector3 d(0, 0, 0);
        built.shape->calculateLocalInertia(mass, d);
        own = btMatrix3x3(d.x(), 0, 0, 0, d.y(), 0, 0, 0, d.z());
    }
    const btMatrix3x3& r = child.getBasis();
    btMatrix3x3 out = r * own * r.transpose();
    btVector3 c = child * toBt(built.centroid);
    btScalar c2 = c.length2();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] += mass * ((i == j ? c2 : 0) - c[i] * c[j]);
    return out;
}

} // namespace

void PhysicsWorldImpl::rebuildBody(PhysicsObject& o) {
    RigidBody& body = *o.body;
    Node& n = body.node();
    btVector3 keepVelocity(0, 0, 0), keepAngular(0, 0, 0);
    int keepState = ACTIVE_TAG;
    // The Bullet body is replaced below, so its motion is read first; otherwise a rebuild would
    // stop a moving body and wake a sleeping one.
    if (btRigidBody* old = o.rigid()) {
        keepVelocity = old->getLinearVelocity();
        keepAngular = old->getAngularVelocity();
        keepState = old->getActivationState();
    }
    extract(o);
    std::erase(o.colliders, static_cast<Collider*>(nullptr));

    btTransform pose = poseOf(n);
    btTransform inv = pose.inverse();
    struct Child {
        btTransform local;
        BuiltShape shape;
    };
    std::vector<Child> children;
    std::vector<Collider*> kept;
    for (Collider* c : o.colliders) {
        // Each collider uses the scale of its own node, which may lie below the body's and differ
        // from it.
        Vec3 s = lossyScale(c->node());
        auto built = sizeChecked(c->buildShape(s));
        if (!built) {
            log("physics: node '", c->node().path(), "': ", c->typeName(), ": ", built.error(),
                "; left out of the world");
            c->object_ = nullptr;
            continue;
        }
        btTransform at = poseOf(c->node()) * btTransform(btQuaternion::getIdentity(), toBt(c->center() * s));
        // Must match the order of addChildShape below, because shape lookups go by this index. If
        // the second of three colliders fails, the third becomes child 1.
        c->child_ = static_cast<int>(kept.size());
        kept.push_back(c);
        children.push_back({inv * at, std::move(*built)});
    }
    o.colliders = kept;
    o.scale = lossyScale(n);

    // Centre of mass: given, or the volume-weighted centre of the children.
    btVector3 com(0, 0, 0);
    float volume = 0;
    for (const Child& ch : children)
        volume += ch.shape.volume;
    // Volumes 1 and 3 centred at x = 0 and x = 4 give 0 * 0.25 + 4 * 0.75 = 3. With no volume the
    // centre stays at the node's origin.
    if (body.autoCenterOfMass_) {
        if (volume > 0)
            for (const Child& ch : children)
                com += (ch.local * toBt(ch.shape.centroid)) * (ch.shape.volume / volume);
    } else {
        com = toBt(body.centerOfMass_);
    }
    o.offset = btTransform(btQuaternion::getIdentity(), com);

    o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    o.shapes.clear();
    float mass = body.isKinematic_ ? 0.0f : body.mass_;
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (Child& ch : children) {
        // Bullet takes the compound's origin as the centre of mass, so the children are moved back
        // by it; the offset puts it back in the world pose.
        btTransform t(ch.local.getBasis(), ch.local.getOrigin() - com);
        o.compound->addChildShape(t, ch.shape.shape.get());
        if (mass > 0 && volume > 0) {
            // Mass is shared out by volume: a mass of 2 over volumes 1 and 3 gives 0.5 and 1.5.
            btMatrix3x3 part = childInertia(ch.shape, mass * ch.shape.volume / volume, t);
            for (int i = 0; i < 3; ++i)
                inertia[i] += part[i];
        }
        // The compound keeps bare pointers to its children; this list owns them and must live as
        // long as it does.
        o.shapes.push_back(std::move(ch.shape.shape));
    }
    // Bullet takes inertia as three values along the body's axes, so the off-diagonal terms are
    // dropped.
    btVector3 localInertia(inertia[0][0], inertia[1][1], inertia[2][2]);
    // A body without solid colliders still falls; give it the inertia of a unit sphere.
    if (mass > 0 && !(localInertia.x() > 0 && localInertia.y() > 0 && localInertia.z() > 0))
        localInertia = btVector3(0.4f, 0.4f, 0.4f) * mass;

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, o.compound.get(), localInertia);
    // A Bullet body has one set of surface values, so the first collider that was built speaks for
    // them all.
    if (!o.colliders.empty()) {
        info.m_friction = o.colliders[0]->friction();
        info.m_rollingFriction = o.colliders[0]->rollingFriction();
        info.m_restitution = o.colliders[0]->restitution();
    }
    info.m_startWorldTransform = pose * o.offset;
    o.object = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *o.rigid();
    rb.setUserPointer(&o);
    applyBodySettings(o);
    if (!body.isKinematic_) {
        rb.setLinearVelocity(keepVelocity);
        rb.setAngularVelocity(keepAngular);
        // Only the resting states are carried over. A body that was kinematic until now had
        // deactivation disabled, and copying that would keep it from ever sleeping.
        if (keepState == ISLAND_SLEEPING || keepState == WANTS_DEACTIVATION) rb.setActivationState(keepState);
    }
    o.nodeVersion = n.transformVersion();
    o.written = pose;
    insert(o);
}

void PhysicsWorldImpl::applyBodySettings(PhysicsObject& o) {
    RigidBody& body = *o.body;
    btRigidBody& rb = *o.rigid();
    // Bullet marks a body of zero mass static when it is constructed; that bit must go, or a
    // kinematic body would count as both.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        // Bullet ignores a plain setActivationState while deactivation is disabled, so leaving
        // that state has to be forced.
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.setCollisionFlags(flags);
    // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this gives a
    // decay of exp(-drag * t) at any step length. A drag of 0.5 leaves about 0.61 of the speed
    // after one second.
    rb.setDamping(1 - std::exp(-body.drag_), 1 - std::exp(-body.angularDrag_));
    if (body.useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(world.getGravity());
    } else {
        // The flag keeps a later change of the world's gravity from reaching this body; the line
        // after it clears what it already has.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.setLinearFactor(
        btVector3(body.freezePosX_ ? 0 : 1, body.freezePosY_ ? 0 : 1, body.freezePosZ_ ? 0 : 1));
    rb.setAngularFactor(
        btVector3(body.freezeRotX_ ? 0 : 1, body.freezeRotY_ ? 0 : 1, body.freezeRotZ_ ? 0 : 1));
    rb.setSleepingThresholds(body.sleepThreshold_, body.sleepThreshold_);
    if (body.continuousCollision_ && o.compound && o.compound->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        o.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Half the thinnest side sets the scale. A box of 0.2 by 0.4 by 1 gives r = 0.1: the sweep
        // starts once a step moves it more than 0.05, with a sphere of radius 0.08 that fits
        // inside the box.
        float r = std::min({half.x(), half.y(), half.z()});
        rb.setCcdMotionThreshold(r * 0.5f);
        rb.setCcdSweptSphereRadius(r * 0.8f);
    } else {
        // A threshold of zero turns the sweep off, which matters when the settings are applied
        // again to a body that had it on.
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }
}

} // namespace pv
