// Trigger overlaps. A trigger only needs a yes or a no, so its pairs never reach Bullet's
// narrow phase (which would run a full penetration test, GJK and EPA, every step for each pin
// standing inside its fall volume). Instead, after each step, every trigger pair of the broad
// phase gets a distance query between the two shapes' cores (the shapes without their collision
// margins): they overlap when the cores are closer than the two margins together, or intersect.
// A box needs no query for a shape with a point of its core inside the box's core (the cores
// intersect), nor for one whose core lies beyond the margins along one of the box's axes; a
// ball's distance from a box is worked out, and a hull is also tried along its own axes and by
// its points; only answers near the edge of reach are left to the query.
// The test runs at the poses after the step, so enter and exit are reported in the very step in
// which the shapes start or stop overlapping. Pairs whose objects are both asleep and unmoved
// keep their last answer, and a step in which nothing moved or joined keeps every answer without
// asking the broad phase again.
// The broad phase is refreshed for the test in every step in which something moved, even when
// no trigger pair can have changed: the refresh moves Bullet's own state on (the tree's
// incremental upkeep, its stages, which pairs it clears next), so leaving it out once changes the
// pairs' order in later steps and with it the simulation. Only our own work is skipped then.
#include "platform/physics/collider.h"
#include "platform/physics/hull_shape.h"
#include "platform/physics/physics_object.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace pv {

Overlap distanceQuery(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                      const btTransform& tb) {
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r))
        return r.distance <= a.getMargin() + b.getMargin() ? Overlap::Yes : Overlap::No;
    return r.status == btGjkEpaSolver2::sResults::Penetrating ? Overlap::Yes : Overlap::Unknown;
}

namespace {

// The shape as a hull of ours, or null (a final class: its type alone tells, with no cast to search).
const HullShape* asHull(const btConvexShape* shape) {
    return shape->getShapeType() == CUSTOM_CONVEX_SHAPE_TYPE && typeid(*shape) == typeid(HullShape)
               ? static_cast<const HullShape*>(shape)
               : nullptr;
}

// One convex part of an object: its collider, shape and world pose.
struct Part {
    Collider* collider;
    const btConvexShape* shape;
    btTransform pose;
};

// Most trigger pairs are a pin standing with its head inside its box. Points of the pin's core
// (the shape without its margin) that lie inside the box's core settle it without a distance
// query, since the cores then meet: for a hull, the mean of its points and its farthest point
// towards the box's centre; for the shapes centred on their origin, that origin.
bool clearlyInside(const Part& box, const Part& other) {
    if (box.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    // Inside by more than a hair, so rounding cannot decide it.
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin() * 0.9999f;
    auto inside = [&](const btVector3& local) {
        const btVector3 p = box.pose.invXform(other.pose(local));
        return std::fabs(p.x()) < half.x() && std::fabs(p.y()) < half.y() && std::fabs(p.z()) < half.z();
    };
    switch (other.shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case CYLINDER_SHAPE_PROXYTYPE:
        return inside(btVector3(0, 0, 0));
    case CUSTOM_CONVEX_SHAPE_TYPE:
        if (const auto* hull = asHull(other.shape)) {
            const btVector3 mean = hull->innerPoint();
            if (inside(mean)) return true;
            const btVector3 towards = other.pose.invXform(box.pose.getOrigin()) - mean;
            return inside(hull->localGetSupportingVertexWithoutMargin(towards));
        }
        return false;
    default:
        return false;
    }
}

// The other way round: a shape whose core's box lies, along one of the box's axes, farther from
// the box's core than the two margins together cannot reach it (the cores are at least that far
// apart), which settles most of the rest without a query.
bool clearlyApart(const Part& box, const Part& other) {
    if (box.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    btVector3 lo, hi; // the other's core, in its own frame
    switch (other.shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        lo = hi = btVector3(0, 0, 0); // a sphere's core is its centre
        break;
    case BOX_SHAPE_PROXYTYPE:
        hi = static_cast<const btBoxShape*>(other.shape)->getHalfExtentsWithoutMargin();
        lo = -hi;
        break;
    case CUSTOM_CONVEX_SHAPE_TYPE:
        if (const auto* hull = asHull(other.shape)) {
            hull->pointBounds(lo, hi); // a hull's core is the hull of its points
            break;
        }
        return false;
    default:
        return false;
    }
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const btTransform toBox = box.pose.inverseTimes(other.pose);
    const btVector3 centre = toBox((lo + hi) * 0.5f), extent = (hi - lo) * 0.5f;
    const btMatrix3x3& turn = toBox.getBasis();
    // Apart by more than a hair, so rounding cannot decide it.
    const float reach = (box.shape->getMargin() + other.shape->getMargin()) * 1.001f + 1e-5f;
    for (int i = 0; i < 3; ++i) {
        const float spread = std::fabs(turn[i][0]) * extent[0] + std::fabs(turn[i][1]) * extent[1] +
                             std::fabs(turn[i][2]) * extent[2];
        if (std::fabs(centre[i]) - spread - half[i] > reach) return true;
    }
    return false;
}

// Margins of the exact tests below: an answer within this of the edge of reach is left to the
// distance query, whose own rounding decides it as before.
constexpr float kEdge = 1e-2f, kEdgeAbs = 1e-4f;

// How far a point in a box's frame lies outside the box of these half extents, squared.
float squaredDistanceOutside(const btVector3& p, const btVector3& half) {
    const btVector3 out(std::max(std::fabs(p.x()) - half.x(), 0.0f),
                        std::max(std::fabs(p.y()) - half.y(), 0.0f),
                        std::max(std::fabs(p.z()) - half.z(), 0.0f));
    return out.length2();
}

// A sphere's core is its centre, so its distance from the box's core decides.
Overlap sphereAgainstBox(const Part& box, const Part& sphere) {
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const btVector3 p = box.pose.invXform(sphere.pose.getOrigin());
    const float d = std::sqrt(squaredDistanceOutside(p, half));
    const float reach = box.shape->getMargin() + sphere.shape->getMargin();
    if (d < reach * (1 - kEdge) - kEdgeAbs) return Overlap::Yes;
    if (d > reach * (1 + kEdge) + kEdgeAbs) return Overlap::No;
    return Overlap::Unknown;
}

// A hull's core spans, along each of the box's axes, from its farthest point one way to its
// farthest the other: lying beyond the box's core by more than the margins along one of them,
// the cores cannot meet (the bounds test above is the same with the hull's box instead).
bool hullApartAlongBoxAxes(const Part& box, const HullShape& hull, const Part& other) {
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const float reach = (box.shape->getMargin() + other.shape->getMargin()) * (1 + kEdge) + kEdgeAbs;
    const btTransform toHull = other.pose.inverseTimes(box.pose);
    const btVector3 centre = toHull.getOrigin(); // the box's centre, in the hull's frame
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = toHull.getBasis().getColumn(i);
        const float c = axis.dot(centre);
        const float hi = axis.dot(hull.localGetSupportingVertexWithoutMargin(axis));
        const float lo = axis.dot(hull.localGetSupportingVertexWithoutMargin(-axis));
        if (lo - (c + half[i]) > reach || (c - half[i]) - hi > reach) return true;
    }
    return false;
}

// The same along the hull's own axes, where its points' box is its exact extent.
bool hullApartAlongItsAxes(const Part& box, const HullShape& hull, const Part& other) {
    btVector3 lo, hi;
    hull.pointBounds(lo, hi);
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const float reach = (box.shape->getMargin() + other.shape->getMargin()) * (1 + kEdge) + kEdgeAbs;
    const btTransform toHull = other.pose.inverseTimes(box.pose);
    const btVector3 centre = toHull.getOrigin();
    const btMatrix3x3& turn = toHull.getBasis();
    for (int i = 0; i < 3; ++i) {
        const float spread = std::fabs(turn[i][0]) * half[0] + std::fabs(turn[i][1]) * half[1] +
                             std::fabs(turn[i][2]) * half[2];
        if (lo[i] - (centre[i] + spread) > reach || (centre[i] - spread) - hi[i] > reach) return true;
    }
    return false;
}

// A point of the hull's core within reach of the box's core puts the two cores within reach.
bool hullPointNearBox(const Part& box, const HullShape& hull, const Part& other) {
    const btVector3 half = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const float reach = (box.shape->getMargin() + other.shape->getMargin()) * (1 - kEdge) - kEdgeAbs;
    if (!(reach > 0)) return false;
    const btTransform toBox = box.pose.inverseTimes(other.pose);
    for (int i = 0; i < hull.getNumPoints(); ++i) {
        if (squaredDistanceOutside(toBox(hull.getScaledPoint(i)), half) < reach * reach) return true;
    }
    return false;
}

} // namespace

Overlap triggerOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                       const btTransform& tb, bool triggerIsA) {
    const Part pa{nullptr, &a, ta}, pb{nullptr, &b, tb};
    const Part& box = triggerIsA ? pa : pb;
    const Part& other = triggerIsA ? pb : pa;
    if (box.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        if (clearlyInside(box, other)) return Overlap::Yes;
        if (clearlyApart(box, other)) return Overlap::No;
        if (other.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            if (Overlap now = sphereAgainstBox(box, other); now != Overlap::Unknown) return now;
        } else if (other.shape->getShapeType() == CUSTOM_CONVEX_SHAPE_TYPE) {
            if (const HullShape* hull = asHull(other.shape)) {
                if (hullApartAlongItsAxes(box, *hull, other) || hullApartAlongBoxAxes(box, *hull, other))
                    return Overlap::No;
                if (hullPointNearBox(box, *hull, other)) return Overlap::Yes;
            }
        }
    }
    return distanceQuery(a, ta, b, tb);
}

namespace {

// The parts of an object, with their poses unless the pair keeps its last answer anyway.
template <class F>
void forEachPart(const PhysicsObject& o, bool poses, F&& f) {
    const btCollisionObject& obj = *o.object;
    if (o.kind == PhysicsObject::Kind::Body) {
        const btCompoundShape& c = *o.compound;
        for (int i = 0; i < c.getNumChildShapes() && i < static_cast<int>(o.colliders.size()); ++i)
            f(Part{o.colliders[static_cast<size_t>(i)], static_cast<const btConvexShape*>(c.getChildShape(i)),
                   poses ? obj.getWorldTransform() * c.getChildTransform(i) : btTransform::getIdentity()});
    } else {
        f(Part{o.colliders[0], static_cast<const btConvexShape*>(obj.getCollisionShape()),
               obj.getWorldTransform()});
    }
}

bool isTrigger(const btCollisionObject* obj) {
    const PhysicsObject* o = objectOf(obj);
    return o && o->kind == PhysicsObject::Kind::Trigger;
}

bool isTrigger(const btBroadphaseProxy* proxy) {
    return isTrigger(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

} // namespace

btBroadphasePair* TriggerPairs::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    // Lower id first, as in the broad phase's own pairs.
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
    if (isTrigger(a) || isTrigger(b)) pairs_.push_back(Pair{a, b});
    return nullptr;
}

void* TriggerPairs::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) {
    auto it = std::find_if(pairs_.begin(), pairs_.end(),
                           [&](const Pair& p) { return (p.a == a && p.b == b) || (p.a == b && p.b == a); });
    if (it != pairs_.end()) {
        *it = pairs_.back();
        pairs_.pop_back();
    }
    return nullptr;
}

void TriggerPairs::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) {
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == proxy || p.b == proxy; });
}

void PhysicsWorldImpl::clearMoved() {
    for (PhysicsObject* o : movedObjects)
        o->moved = false;
    movedObjects.clear();
}

bool PhysicsObject::movesWithBody() const {
    // attachedTrigger follows the collider's attached body whenever the world is built, as it
    // is at the start of every step.
    return kind == Kind::Body || (kind == Kind::Trigger && attachedTrigger);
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
    const bool anyMoved = objectsInserted || !movedObjects.empty();
    bool anyTrigger = false;
    for (auto& o : objects)
        if (o->kind == PhysicsObject::Kind::Trigger && o->object) {
            anyTrigger = true;
            break;
        }
    const bool joinedOrLeft = objectsInserted || objectsExtracted;
    objectsInserted = false;
    objectsExtracted = false;
    // The overlaps stand as they are.
    auto stand = [&] {
        std::fill(overlapSeen.begin(), overlapSeen.end(), 1);
        overlapsStand = true;
        clearMoved();
    };
    if (!anyTrigger || !anyMoved) {
        // Nothing to test, or nothing has moved since the last test: the answer stands (pairs
        // of colliders that have left are forgotten already).
        return stand();
    }
    // Bounding boxes and broad-phase pairs at the poses after the step (Bullet's own are from
    // before it). Bodies put to sleep by this step moved in it, so they are refreshed too.
    // In creation order, as Bullet's own refresh goes: the order its broad phase is told in counts.
    auto refresh = [&](PhysicsObject& o) {
        if (o.moved && o.object && !o.object->isActive()) world.updateSingleAabb(o.object.get());
    };
    if (movedObjects.size() == 1)
        refresh(*movedObjects[0]);
    else
        for (auto& o : objects)
            refresh(*o);
    world.updateAabbs();
    world.computeOverlappingPairs();

    // A pair whose objects are both asleep and unmoved keeps its last answer (below). When every
    // pair does, no object joined or left and none that moved is in an overlap (a teleport drops
    // its pairs), the overlaps stand: each was found at poses that have not changed since, so the
    // boxes around its shapes still meet and its pair is still in the broad phase.
    auto stillPair = [](const TriggerPairs::Pair& pair) {
        auto* a = static_cast<const btCollisionObject*>(pair.a->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.b->m_clientObject);
        const PhysicsObject* oa = objectOf(a);
        const PhysicsObject* ob = objectOf(b);
        if (!oa || !ob || !(oa->movesWithBody() || ob->movesWithBody())) return true;
        return !a->isActive() && !b->isActive() && !oa->moved && !ob->moved;
    };
    auto inOverlap = [&](const PhysicsObject* o) {
        for (const Collider* c : o->colliders)
            for (const PairKey& k : overlaps)
                if (c && (k.a == c->seq_ || k.b == c->seq_)) return true;
        return false;
    };
    if (!joinedOrLeft && std::none_of(movedObjects.begin(), movedObjects.end(), inOverlap) &&
        std::all_of(triggerPairs.pairs().begin(), triggerPairs.pairs().end(), stillPair))
        return stand();

    for (const TriggerPairs::Pair& pair : triggerPairs.pairs()) {
        auto* a = static_cast<const btCollisionObject*>(pair.a->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(pair.b->m_clientObject);
        const PhysicsObject* oa = objectOf(a);
        const PhysicsObject* ob = objectOf(b);
        if (!oa || !ob || !(oa->movesWithBody() || ob->movesWithBody())) continue;
        const bool still = stillPair(pair);
        forEachPart(*oa, !still, [&](const Part& pa) {
            forEachPart(*ob, !still, [&](const Part& pb) {
                Collider* first = pa.collider;
                Collider* second = pb.collider;
                if (!first || !second || first == second) return;
                if (second->seq_ < first->seq_) std::swap(first, second);
                const PairKey key{first->seq_, second->seq_};
                const auto at = std::lower_bound(overlaps.begin(), overlaps.end(), key);
                const bool before = at != overlaps.end() && *at == key;
                Overlap now = Overlap::Unknown;
                if (!still) now = triggerOverlap(*pa.shape, pa.pose, *pb.shape, pb.pose, isTrigger(a));
                if (now == Overlap::Unknown) now = before ? Overlap::Yes : Overlap::No;
                if (now == Overlap::No) return;
                if (before)
                    overlapSeen[static_cast<size_t>(at - overlaps.begin())] = 1;
                else
                    newPair = true;
                PairHit h;
                h.key = key;
                h.first = first;
                h.second = second;
                h.trigger = true;
                out.push_back(h);
            });
        });
    }
    clearMoved();
}

} // namespace pv
