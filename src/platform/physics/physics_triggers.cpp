// Trigger overlaps. A trigger only needs a yes or a no, so its pairs never reach Bullet's
// narrow phase (which would run a full penetration test, GJK and EPA, every step for each pin
// standing inside its fall volume). Instead, after each step, every trigger pair of the broad
// phase gets a distance query between the two shapes' cores (the shapes without their collision
// margins): they overlap when the cores are closer than the two margins together, or intersect.
// The test runs at the poses after the step, so enter and exit are reported in the very step in
// which the shapes start or stop overlapping. Pairs whose objects are both asleep and unmoved
// keep their last answer, and a step in which nothing moved or joined keeps every answer without
// asking the broad phase again.
#include "platform/physics/collider.h"
#include "platform/physics/physics_object.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace pv {

namespace {

enum class Overlap { No, Yes, Unknown };

Overlap overlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                const btTransform& tb) {
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r))
        return r.distance <= a.getMargin() + b.getMargin() ? Overlap::Yes : Overlap::No;
    return r.status == btGjkEpaSolver2::sResults::Penetrating ? Overlap::Yes : Overlap::Unknown;
}

// One convex part of an object: its collider, shape and world pose.
struct Part {
    Collider* collider;
    const btConvexShape* shape;
    btTransform pose;
};

template <class F>
void forEachPart(const PhysicsObject& o, F&& f) {
    const btCollisionObject& obj = *o.object;
    if (o.kind == PhysicsObject::Kind::Body) {
        const btCompoundShape& c = *o.compound;
        for (int i = 0; i < c.getNumChildShapes() && i < static_cast<int>(o.colliders.size()); ++i)
            f(Part{o.colliders[static_cast<size_t>(i)], static_cast<const btConvexShape*>(c.getChildShape(i)),
                   obj.getWorldTransform() * c.getChildTransform(i)});
    } else {
        f(Part{o.colliders[0], static_cast<const btConvexShape*>(obj.getCollisionShape()),
               obj.getWorldTransform()});
    }
}

bool isTrigger(const btCollisionObject* obj) {
    const PhysicsObject* o = objectOf(obj);
    return o && o->kind == PhysicsObject::Kind::Trigger;
}

} // namespace

bool PhysicsObject::movesWithBody() const {
    if (kind == Kind::Body) return true;
    return kind == Kind::Trigger && colliders[0]->attachedRigidBody();
}

// Keeps trigger pairs out of Bullet's contact generation; they are tested after the step.
void skipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
    if (isTrigger(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
        isTrigger(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorldImpl::findTriggerOverlaps(std::vector<PairHit>& out) {
    bool anyTrigger = false, anyMoved = objectsInserted;
    for (auto& o : objects) {
        anyTrigger = anyTrigger || (o->kind == PhysicsObject::Kind::Trigger && o->object);
        anyMoved = anyMoved || o->moved;
    }
    objectsInserted = false;
    if (!anyTrigger || !anyMoved) {
        // Nothing to test, or nothing has moved since the last test: the answer stands (pairs
        // of colliders that have left are forgotten already).
        for (const PairKey& k : overlaps) {
            PairHit h;
            h.key = k;
            h.first = bySeq.at(k.a);
            h.second = bySeq.at(k.b);
            h.trigger = true;
            out.push_back(h);
        }
        for (auto& o : objects)
            o->moved = false;
        return;
    }
    // Bounding boxes and broad-phase pairs at the poses after the step (Bullet's own are from
    // before it). Bodies put to sleep by this step moved in it, so they are refreshed too.
    for (auto& o : objects)
        if (o->moved && o->object && !o->object->isActive()) world.updateSingleAabb(o->object.get());
    world.updateAabbs();
    world.computeOverlappingPairs();

    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const PhysicsObject* oa = objectOf(a);
        const PhysicsObject* ob = objectOf(b);
        if (!oa || !ob || !(isTrigger(a) || isTrigger(b)) || !(oa->movesWithBody() || ob->movesWithBody()))
            continue;
        const bool still = !a->isActive() && !b->isActive() && !oa->moved && !ob->moved;
        forEachPart(*oa, [&](const Part& pa) {
            forEachPart(*ob, [&](const Part& pb) {
                Collider* first = pa.collider;
                Collider* second = pb.collider;
                if (!first || !second || first == second) return;
                if (second->seq_ < first->seq_) std::swap(first, second);
                const PairKey key{first->seq_, second->seq_};
                const bool before = std::binary_search(overlaps.begin(), overlaps.end(), key);
                Overlap now = still ? Overlap::Unknown : overlap(*pa.shape, pa.pose, *pb.shape, pb.pose);
                if (now == Overlap::Unknown) now = before ? Overlap::Yes : Overlap::No;
                if (now == Overlap::No) return;
                PairHit h;
                h.key = key;
                h.first = first;
                h.second = second;
                h.trigger = true;
                out.push_back(h);
            });
        });
    }
    for (auto& o : objects)
        o->moved = false;
}

} // namespace pv
