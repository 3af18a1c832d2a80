// The world's set-up, registration of bodies and colliders, the step and ray casts.
#include "platform/physics/physics_world.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_object.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace pv {

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o, Scene& s) : owner(o), scene(s) {
    dispatcher.setNearCallback(&skipTriggerPairs);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&triggerPairs);
    world.setGravity(btVector3(0, -9.81f, 0));
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = 20;
    info.m_splitImpulse = 1;
    // Bounding boxes are refreshed only for objects that move; static ones are updated by follow().
    world.setForceUpdateAllAabbs(false);
}

// Components may outlive the world, so their back pointers are cleared first. Objects are then
// extracted before the list frees them, because Bullet's world holds only raw pointers to them.
PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (Collider* c : colliders) {
        c->world_ = nullptr;
        c->object_ = nullptr;
        c->attached_ = nullptr;
    }
    for (RigidBody* b : bodies) {
        b->world_ = nullptr;
        b->object_ = nullptr;
    }
    for (auto& o : objects)
        extract(*o);
    objects.clear();
}

void PhysicsWorldImpl::add(Collider& c) {
    c.world_ = &owner;
    // Bodies and colliders draw from one counter and numbers are not reused, so a stored PairKey
    // can never match a collider registered later.
    c.seq_ = nextSeq++;
    c.object_ = nullptr;
    colliders.push_back(&c);
    bySeq[c.seq_] = &c;
    topologyDirty = true;
}

void PhysicsWorldImpl::remove(Collider& c) {
    // Dropping the pairs here means that no onTriggerExit is reported for a removed collider: the
    // next step no longer finds the pair in its old state.
    forgetPairs(c.seq_);
    std::erase(colliders, &c);
    bySeq.erase(c.seq_);
    if (PhysicsObject* o = c.object_) {
        if (o->kind == PhysicsObject::Kind::Body) {
            // The slot is emptied, not erased, because its index must match the compound's child
            // index until the rebuild. With children A, B, C, removing B leaves A, null, C, and
            // child 2 still maps to C.
            std::replace(o->colliders.begin(), o->colliders.end(), &c, static_cast<Collider*>(nullptr));
            o->dirty = true;
            anyDirty = true;
        } else {
            destroyObject(o);
        }
    }
    c.world_ = nullptr;
    c.object_ = nullptr;
    c.attached_ = nullptr;
    topologyDirty = true;
}

void PhysicsWorldImpl::add(RigidBody& b) {
    b.world_ = &owner;
    b.seq_ = nextSeq++;
    bodies.push_back(&b);
    auto o = std::make_unique<PhysicsObject>();
    o->kind = PhysicsObject::Kind::Body;
    o->body = &b;
    o->node = &b.node();
    o->node->watchTransform();
    b.object_ = o.get();
    bodyObjects.push_back(o.get());
    objects.push_back(std::move(o));
    topologyDirty = true;
    anyDirty = true;
}

void PhysicsWorldImpl::remove(RigidBody& b) {
    std::erase(bodies, &b);
    if (PhysicsObject* o = b.object_) {
        // Its colliders become scenery (or go with the next body up) at the next build.
        for (Collider* c : o->colliders)
            if (c) c->object_ = nullptr;
        // Must come after the loop above: the colliders would otherwise keep pointers to a
        // destroyed object.
        destroyObject(o);
    }
    b.world_ = nullptr;
    b.object_ = nullptr;
    topologyDirty = true;
}

// Both flags are cleared before the work they stand for, so a request raised meanwhile survives to
// the next call. Colliders are assigned before anyDirty is tested, so objects marked dirty by that
// are rebuilt in the same call.
void PhysicsWorldImpl::build() {
    if (topologyDirty) {
        topologyDirty = false;
        assignColliders();
    }
    if (!anyDirty) return;
    anyDirty = false;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->dirty) rebuild(*objects[i]);
}

void PhysicsWorldImpl::follow() {
    // None of the objects' nodes has changed since everything was last followed.
    if (scene.watchedTransformChanges() == followedAt) return;
    for (auto& op : objects) {
        PhysicsObject& o = *op;
        if (!o.object) continue;
        uint64_t version = o.node->transformVersion();
        if (version == o.nodeVersion) continue;
        if (!sameScale(lossyScale(*o.node), o.scale)) {
            rebuild(o);
            continue;
        }
        o.nodeVersion = version;
        btTransform t = poseOf(*o.node) * o.offset;
        bool placed = false;
        if (btRigidBody* rb = o.rigid()) {
            // Kinematic bodies keep their previous interpolation pose: Bullet derives their
            // velocity from it, so they push what they move into.
            rb->setWorldTransform(t);
            if (!rb->isKinematicObject()) {
                rb->setInterpolationWorldTransform(t);
                if (o.body->sleepWhenPlaced() && rb->getLinearVelocity().isZero() &&
                    rb->getAngularVelocity().isZero())
                    rb->forceActivationState(ISLAND_SLEEPING);
                else
                    rb->activate(true);
                placed = true;
            }
            o.written = t * o.offset.inverse();
        } else {
            o.object->setWorldTransform(t);
        }
        markMoved(o);
        world.updateSingleAabb(o.object.get());
        if (placed) dropStalePairs(*o.object);
    }
    followedAt = scene.watchedTransformChanges();
}

void PhysicsWorldImpl::dropStalePairs(btCollisionObject& obj) {
    // The broad phase drops pairs whose boxes no longer meet only a few per step; until then a
    // teleported body stays joined to its old neighbours, and wakes them or is woken by them.
    btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
    if (!proxy) return;
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    // Removal moves the last pair into the gap, so walk from the end.
    for (int i = pairs.size() - 1; i >= 0; --i) {
        // Guards the index in case a removal shrank the array by more than one pair.
        if (i >= pairs.size()) continue;
        btBroadphaseProxy* a = pairs[i].m_pProxy0;
        btBroadphaseProxy* b = pairs[i].m_pProxy1;
        if ((a == proxy || b == proxy) &&
            !TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax))
            cache.removeOverlappingPair(a, b, &dispatcher);
    }
}

void PhysicsWorldImpl::step(float dt) {
    sync();
    for (PhysicsObject* o : bodyObjects) {
        if (btRigidBody* rb = o->rigid()) {
            o->preStepVelocity = rb->getLinearVelocity();
            o->preStepAngular = rb->getAngularVelocity();
            o->activeBefore = rb->isActive();
        }
    }
    // maxSubSteps 0: exactly one step of dt.
    world.stepSimulation(dt, 0);
    ++steps;
    sleepCalmBodies(dt);
    // Writing a body's pose changes its node and the nodes below it. While each write changes no
    // other followed node, everything stays followed and the follow below has nothing to do.
    bool followed = scene.watchedTransformChanges() == followedAt;
    for (PhysicsObject* o : bodyObjects) {
        btRigidBody* rb = o->rigid();
        // A body asleep before and after the step was not moved by it.
        if (!rb || rb->isKinematicObject() || (!o->activeBefore && !rb->isActive())) continue;
        btTransform pose = rb->getWorldTransform() * o->offset.inverse();
        if (pose == o->written) continue;
        o->written = pose;
        markMoved(*o);
        const uint64_t changes = scene.watchedTransformChanges();
        o->node->setWorldPose(toPv(pose.getOrigin()), toPv(pose.getRotation()));
        o->nodeVersion = o->node->transformVersion();
        followed = followed && scene.watchedTransformChanges() == changes + 1;
    }
    if (followed) followedAt = scene.watchedTransformChanges();
    // Triggers carried by bodies follow them before the trigger test.
    follow();
    collectAndDispatch();
}

void PhysicsWorldImpl::sleepCalmBodies(float dt) {
    // Bullet puts a body to sleep after two seconds below its thresholds; bodies asking for less
    // are counted here and put to sleep themselves (an island with anything awake in it wakes
    // them again at the next step).
    constexpr float kBulletDelay = 2.0f;
    for (PhysicsObject* o : bodyObjects) {
        btRigidBody* rb = o->rigid();
        if (!rb || rb->isKinematicObject() || o->body->sleepDelay() >= kBulletDelay) continue;
        const float t = o->body->sleepThreshold();
        if (!rb->isActive() || rb->getLinearVelocity().length2() >= t * t ||
            rb->getAngularVelocity().length2() >= t * t) {
            o->calm = 0;
            continue;
        }
        o->calm += dt;
        if (o->calm < o->body->sleepDelay()) continue;
        o->calm = 0;
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
    }
}

btVector3 PhysicsObject::pointVelocity(const btVector3& p) const {
    btRigidBody* rb = rigid();
    if (!rb) return btVector3(0, 0, 0);
    // Linear velocity plus spin cross arm. A spin of 2 about y, with the point 3 along x from the
    // centre of mass, adds -6 along z.
    return preStepVelocity + preStepAngular.cross(p - rb->getCenterOfMassPosition());
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<PhysicsWorldImpl>(*this, scene)) {}
// Defined here because unique_ptr needs the complete PhysicsWorldImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    // Zero, negative and NaN steps all fail this test and do nothing.
    if (dt > 0) impl_->step(dt);
}

void PhysicsWorld::sync() {
    impl_->sync();
}

Vec3 PhysicsWorld::gravity() const {
    return toPv(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        log("physics: refused a non-finite gravity");
        return;
    }
    impl_->world.setGravity(toBt(g));
    for (auto& o : impl_->objects)
        if (btRigidBody* rb = o->rigid()) rb->activate(true);
}

int PhysicsWorld::solverIterations() const {
    return impl_->world.getSolverInfo().m_numIterations;
}
void PhysicsWorld::setSolverIterations(int n) {
    impl_->world.getSolverInfo().m_numIterations = std::max(1, n);
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

namespace {

// Closest hit that passes the layer mask of the collider actually hit (a compound body can mix
// layers across its child nodes).
struct MaskedClosestRay : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool hitTriggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    btVector3 from, to;

    MaskedClosestRay(uint32_t m, bool t, const btVector3& f, const btVector3& e)
        : mask(m), hitTriggers(t), from(f), to(e) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsObject* o = objectOf(obj);
        if (!o) return false;
        if (o->kind == PhysicsObject::Kind::Trigger && !hitTriggers) return false;
        // Objects with no collider on the mask's layers are not tested at all.
        bool onLayers = false;
        for (const Collider* c : o->colliders)
            onLayers = onLayers || (c && (mask & (1u << c->node().layer())));
        if (!onLayers) return false;
        if (o->kind != PhysicsObject::Kind::Body &&
            obj->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // The callback keeps the closest hit; the broad phase only asks it which to test.
            const_cast<MaskedClosestRay*>(this)->hitBox(*obj, *o->colliders[0]);
            return false;
        }
        return true;
    }

    // A box of scenery is met here, exactly, instead of by Bullet's general convex cast, which
    // costs a hundred times more (the ball's shadow casts a ray onto the lane every frame). As
    // with any shape, a ray that starts inside the box does not hit it.
    void hitBox(const btCollisionObject& obj, Collider& c) {
        const btVector3 half =
            static_cast<const btBoxShape*>(obj.getCollisionShape())->getHalfExtentsWithMargin();
        const btTransform& pose = obj.getWorldTransform();
        const btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
        float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int face = -1;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                if (std::fabs(a[i]) > half[i]) return;
                continue;
            }
            float t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                face = i;
            }
            exit = std::min(exit, t1);
        }
        if (face < 0 || enter > exit || enter < 0 || !(enter < m_closestHitFraction)) return;
        btVector3 n(0, 0, 0);
        n[face] = d[face] > 0 ? -1.0f : 1.0f;
        m_closestHitFraction = enter;
        m_collisionObject = &obj;
        collider = &c;
        normal = pose.getBasis() * n;
    }

    // Bullet shortens the ray to the returned fraction. A collider rejected by its layer returns
    // the old fraction, so colliders behind it can still be hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsObject* o = objectOf(r.m_collisionObject);
        // For a compound shape, Bullet passes the child index in m_triangleIndex.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c =
            o ? (o->kind == PhysicsObject::Kind::Body ? o->colliderAt(child) : o->colliders[0]) : nullptr;
        // The layer is a bit position: mask 9 (binary 1001) accepts layers 0 and 3.
        if (!c || !(mask & (1u << c->node().layer()))) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers) {
    float len = glm::length(direction);
    if (!finite(origin) || !finite(direction) || !std::isfinite(len) || len <= 0 || !(maxDistance > 0))
        return false;
    maxDistance = std::min(maxDistance, 1e7f); // "unlimited" casts stay inside float range
    impl_->sync();
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    MaskedClosestRay cb(layerMask, hitTriggers, from, to);
    impl_->world.rayTest(from, to, cb);
    if (!cb.collider) return false;
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : btVector3(0, 0, 0);
    hit.normal = toPv(n);
    hit.collider = cb.collider;
    hit.node = &cb.collider->node();
    hit.rigidBody = cb.collider->attachedRigidBody();
    return true;
}

} // namespace pv
