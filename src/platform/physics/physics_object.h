// Inside the physics module only: the Bullet objects behind bodies and colliders, conversions
// between engine and Bullet maths, and the state of a PhysicsWorld. Nothing outside
// src/platform/physics includes this file but the physics bench (which steps the same Bullet
// world alone), so Bullet stays out of the rest of the engine.
#pragma once

#include "platform/base/math.h"
#include "platform/core/node.h"
#include "platform/physics/physics_world.h"

// Bullet's inline box code trips GCC's uninitialised-use analysis once a box type is derived from.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pv {

class Collider;
class RigidBody;

inline btVector3 toBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 toPv(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat toPv(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
// A node's world pose without scale, and its scale as seen in the world.
inline btTransform poseOf(const Node& n) {
    return btTransform(toBt(n.rotation()), toBt(n.position()));
}
inline Vec3 lossyScale(const Node& n) {
    const Mat4& m = n.localToWorld();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}
// Scales that differ only by rounding (a rotated node's axes are not exactly of unit length)
// need no new shapes.
inline bool sameScale(Vec3 a, Vec3 b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::max(glm::abs(a), glm::abs(b)) * 1e-5f));
}

// Bullet tests a compound child's bounding box against the other object without any contact
// margin, so a ball resting exactly on a floor drops its contact every few steps (and reports a
// new collision each time). Every collider shape pads its box by a little to keep contact steady.
constexpr float kShapeAabbPad = 0.02f;
template <class S>
class PaddedShape : public S {
public:
    using S::S;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        S::getAabb(t, aabbMin, aabbMax);
        btVector3 pad(kShapeAabbPad, kShapeAabbPad, kShapeAabbPad);
        aabbMin -= pad;
        aabbMax += pad;
    }
};

// A collider's Bullet shape with what mass properties need: its volume, the centre of that
// volume in the shape's own frame and, where the shape knows it better than Bullet (which takes
// a hull for its bounding box), its inertia per unit mass about that centre.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    Vec3 centroid{0};
    bool hasInertia = false;
    btMatrix3x3 inertiaPerMass{0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// One Bullet collision object and what it stands for. Every Bullet object's user pointer points
// at its PhysicsObject.
struct PhysicsObject {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    RigidBody* body = nullptr;        // Kind::Body
    std::vector<Collider*> colliders; // Body: one per compound child; otherwise exactly one
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;        // Body only
    std::unique_ptr<btCollisionObject> object;        // a btRigidBody for Kind::Body
    Node* node = nullptr;                             // the node whose pose the object follows
    uint64_t nodeVersion = 0;                         // node's transform version when last in step
    Vec3 scale{1};                                    // lossy scale the shapes were built at
    btTransform offset = btTransform::getIdentity();  // object pose in the node's frame
    bool dirty = true;                                // shapes or settings must be rebuilt
    bool attachedTrigger = false;                     // Trigger: built to move with a rigid body
    btTransform written = btTransform::getIdentity(); // Body: last pose written to the node
    btVector3 preStepVelocity{0, 0, 0};
    btVector3 preStepAngular{0, 0, 0};
    bool moved = false;        // moved by code or by the solver since the last trigger test (see markMoved)
    bool activeBefore = false; // Body: awake when the last step began
    float calm = 0;            // Body: seconds below its sleep threshold, for delays shorter than Bullet's

    btRigidBody* rigid() const {
        return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr;
    }
    Collider* colliderAt(int child) const {
        if (colliders.empty()) return nullptr;
        if (child < 0 || child >= static_cast<int>(colliders.size())) child = 0;
        return colliders[child];
    }
    // Velocity of a world point of this object before the last step (zero for static objects).
    btVector3 pointVelocity(const btVector3& worldPoint) const;
    // A body, or a trigger carried by one: its pairs with triggers are reported.
    bool movesWithBody() const;
};

inline PhysicsObject* objectOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsObject*>(o->getUserPointer()) : nullptr;
}

// The broad phase's pairs with a trigger on a side, kept as Bullet adds and removes them (its
// pair cache tells of each), so the trigger test walks these few instead of every pair. Being
// told changes nothing in Bullet.
class TriggerPairs final : public btOverlappingPairCallback {
public:
    struct Pair {
        btBroadphaseProxy* a;
        btBroadphaseProxy* b;
    };
    const std::vector<Pair>& pairs() const { return pairs_; }

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) override;

private:
    std::vector<Pair> pairs_;
};

// Whether a trigger's shape and another convex shape overlap, in the order the broad phase pairs
// them (the distance query takes them so): settled by exact tests where they clearly can, else by
// distanceQuery. Unknown when the query fails.
enum class Overlap { No, Yes, Unknown };
Overlap triggerOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                       const btTransform& tb, bool triggerIsA);
// The same answer by a distance query between the shapes' cores alone.
Overlap distanceQuery(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                      const btTransform& tb);

// The dispatcher's near callback: trigger pairs are left out of contact generation.
void skipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info);

// A pair of colliders by registration number, lower first.
struct PairKey {
    uint64_t a = 0, b = 0;
    auto operator<=>(const PairKey&) const = default;
};

// A pair seen in this step, with what the callbacks need.
struct PairHit {
    PairKey key;
    Collider* first = nullptr;  // collider with seq key.a
    Collider* second = nullptr; // collider with seq key.b
    btVector3 point{0, 0, 0};
    btVector3 normalOnSecond{0, 0, 0}; // from second towards first
    float distance = 0;
    bool trigger = false;
    bool keyOnly = false; // a pair known from a manifold that has not changed: no point taken
};

// A lane has a few dozen touching pairs at most (47 contact manifolds over whole games): Bullet's
// default pools of 4096 each take 3.6 MB, every page written as the pools are built. Past these,
// Bullet allocates each further one on the heap.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner, Scene& scene);
    ~PhysicsWorldImpl();

    PhysicsWorld& owner;
    Scene& scene;
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config}; // its near callback is skipTriggerPairs
    TriggerPairs triggerPairs;                 // told by the broad phase, so it outlives it
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<RigidBody*> bodies;                      // in registration order
    std::vector<Collider*> colliders;                    // in registration order
    std::vector<std::unique_ptr<PhysicsObject>> objects; // in creation order
    std::vector<PhysicsObject*> bodyObjects;             // the objects of kind Body, in creation order
    std::vector<PhysicsObject*> movedObjects;            // those with moved set, in the order they moved
    std::unordered_map<uint64_t, Collider*> bySeq;       // lookup only, never iterated
    bool topologyDirty = false;
    bool anyDirty = false;
    uint64_t nextSeq = 1;
    uint64_t steps = 0;
    std::vector<PairKey> contacts;      // solid pairs touching after the last step, sorted
    std::vector<PairKey> overlaps;      // trigger pairs overlapping after the last step, sorted
    bool objectsInserted = false;       // an object joined the world since the last trigger test
    bool objectsExtracted = false;      // and one left it (or left to be rebuilt)
    bool overlapsStand = false;         // the trigger test found the overlaps of the last step again
    uint64_t followedAt = ~uint64_t(0); // the scene's watched transform changes when all were followed
    // The reports' working lists, kept from step to step so a step allocates nothing.
    std::vector<PairHit> hits;
    std::vector<PairKey> nowContacts, nowOverlaps, exits;
    std::vector<const PairHit*> enters, triggerEnters;
    // Which pairs of the last step this one has again, and whether it has one they lack: when
    // every pair is as it was, nothing is called and the lists stand.
    std::vector<uint8_t> contactSeen, overlapSeen;
    bool newPair = false;
    // Whether key was a pair after the last step (in before, sorted), and if so marks it seen.
    bool seeAgain(const std::vector<PairKey>& before, std::vector<uint8_t>& seen, const PairKey& key) {
        auto it = std::lower_bound(before.begin(), before.end(), key);
        if (it == before.end() || *it != key) {
            newPair = true;
            return false;
        }
        seen[static_cast<size_t>(it - before.begin())] = 1;
        return true;
    }

    // Registration, from the components' hooks.
    void add(Collider& c);
    void remove(Collider& c);
    void add(RigidBody& b);
    void remove(RigidBody& b);

    void build();  // bodies and colliders added, removed or changed
    void follow(); // objects whose nodes were moved by code
    void dropStalePairs(btCollisionObject& obj);
    void markMoved(PhysicsObject& o) {
        if (o.moved) return;
        o.moved = true;
        movedObjects.push_back(&o);
    }
    void clearMoved();
    void sync() {
        build();
        follow();
    }
    void step(float dt);
    void sleepCalmBodies(float dt);

    // Building (physics_build.cpp).
    void assignColliders();
    void rebuild(PhysicsObject& o);
    void rebuildBody(PhysicsObject& o);
    void rebuildStandalone(PhysicsObject& o);
    void applyBodySettings(PhysicsObject& o);
    void insert(PhysicsObject& o);
    void extract(PhysicsObject& o);
    void destroyObject(PhysicsObject* o);
    RigidBody* ownerBody(const Collider& c) const;

    // Events (physics_events.cpp).
    void collectAndDispatch();
    void collectContacts();
    bool quiet() const;
    void forgetPairs(uint64_t seq);
    // Trigger pairs overlapping at the poses after the step (physics_triggers.cpp).
    void findTriggerOverlaps(std::vector<PairHit>& out);
};

} // namespace pv
