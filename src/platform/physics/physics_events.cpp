// Contact and trigger reports: read Bullet's contact manifolds after a step, reduce them to one
// entry per collider pair, compare with the previous step and call the behaviours. Pairs are
// keyed and sorted by collider registration numbers, so the order is the same on every run.
#include "platform/core/behaviour.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_object.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>

namespace pv {

const std::string& Collision::tag() const {
    static const std::string none = "Untagged";
    return node ? node->tag() : none;
}

namespace {

// A solid contact starts as soon as Bullet keeps a contact point for the pair (surfaces within
// its contact threshold of about 0.02): that is the step in which the solver first pushes them
// apart, so the velocities before that step are the impact velocities. Once a pair is known, any
// point Bullet still keeps for it holds it, so resting objects do not flicker in and out.
// Trigger pairs come from findTriggerOverlaps, already exact.

bool isDynamic(const PhysicsObject& o) {
    btRigidBody* rb = o.rigid();
    return rb && !rb->isKinematicObject();
}

Collider* colliderFor(const PhysicsObject& o, int index) {
    return o.kind == PhysicsObject::Kind::Body ? o.colliderAt(index) : o.colliders[0];
}

template <class F>
void callBehaviours(Node& node, F&& f) {
    node.forEachComponent<Behaviour>([&](Behaviour& b) {
        if (b.isActiveAndEnabled()) f(b);
    });
}

// The behaviours of one side: on the collider's node and on its rigid body's node.
template <class F>
void callSide(Collider& self, F&& f) {
    if (!self.inWorld()) return;
    Node& n = self.node();
    callBehaviours(n, f);
    RigidBody* rb = self.attachedRigidBody();
    if (rb && &rb->node() != &n && self.inWorld()) callBehaviours(rb->node(), f);
}

} // namespace

void PhysicsWorldImpl::forgetPairs(uint64_t seq) {
    auto has = [seq](const PairKey& k) { return k.a == seq || k.b == seq; };
    std::erase_if(contacts, has);
    std::erase_if(overlaps, has);
}

// One entry per collider pair of each manifold (a manifold joins two objects; only a compound
// body's manifold can hold several collider pairs): its deepest point. A pair known from the
// last step calls nothing, so it needs no point at all.
void PhysicsWorldImpl::collectContacts() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        const PhysicsObject* oa = objectOf(man->getBody0());
        const PhysicsObject* ob = objectOf(man->getBody1());
        if (!oa || !ob || man->getNumContacts() == 0 || !(isDynamic(*oa) || isDynamic(*ob))) continue;
        const bool single = oa->colliders.size() == 1 && ob->colliders.size() == 1;
        const size_t own = hits.size();
        for (int p = 0; p < man->getNumContacts(); ++p) {
            const btManifoldPoint& pt = man->getContactPoint(p);
            Collider* ca = colliderFor(*oa, pt.m_index0);
            Collider* cb = colliderFor(*ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            // The world was built at the step's start, so attached_ is what attachedRigidBody() gives.
            if (ca->attached_ && ca->attached_ == cb->attached_) continue;
            const bool flip = cb->seq_ < ca->seq_;
            const PairKey key = flip ? PairKey{cb->seq_, ca->seq_} : PairKey{ca->seq_, cb->seq_};
            PairHit* h = nullptr;
            for (size_t i = own; i < hits.size() && !h; ++i)
                if (hits[i].key == key) h = &hits[i];
            const float distance = pt.getDistance();
            if (h && (h->keyOnly || !(distance < h->distance))) continue;
            if (!h) {
                h = &hits.emplace_back();
                h->key = key;
                h->first = flip ? cb : ca;
                h->second = flip ? ca : cb;
                h->keyOnly = seeAgain(contacts, contactSeen, key);
            }
            h->distance = distance;
            if (h->keyOnly) {
                if (single) break; // every point names this pair
                continue;
            }
            h->point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // The normal from second to first; Bullet's points from B to A.
            h->normalOnSecond = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        }
    }
}

// Nothing moved, woke, slept or joined in the last step: every contact and overlap is as it was.
bool PhysicsWorldImpl::quiet() const {
    if (objectsInserted || !movedObjects.empty()) return false;
    for (const PhysicsObject* o : bodyObjects) {
        const btRigidBody* rb = o->rigid();
        if (rb && !rb->isKinematicObject() && (o->activeBefore || rb->isActive())) return false;
    }
    return true;
}

void PhysicsWorldImpl::collectAndDispatch() {
    if (quiet()) return;
    hits.clear();
    newPair = false;
    overlapsStand = false;
    contactSeen.assign(contacts.size(), 0);
    overlapSeen.assign(overlaps.size(), 0);
    findTriggerOverlaps(hits);
    collectContacts();
    // The same pairs as after the last step: nothing to call, the lists stand.
    auto all = [](const std::vector<uint8_t>& seen) {
        return std::find(seen.begin(), seen.end(), 0) == seen.end();
    };
    if (!newPair && all(contactSeen) && all(overlapSeen)) return;
    if (overlapsStand) {
        for (const PairKey& k : overlaps) {
            PairHit& h = hits.emplace_back();
            h.key = k;
            h.first = bySeq.at(k.a);
            h.second = bySeq.at(k.b);
            h.trigger = true;
        }
    }
    // One entry per pair: the deepest point.
    std::sort(hits.begin(), hits.end(), [](const PairHit& x, const PairHit& y) {
        if (x.key != y.key) return x.key < y.key;
        return x.distance < y.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const PairHit& x, const PairHit& y) { return x.key == y.key; }),
               hits.end());

    nowContacts.clear();
    nowOverlaps.clear();
    enters.clear();
    triggerEnters.clear();
    exits.clear();
    for (const PairHit& h : hits) {
        auto& before = h.trigger ? overlaps : contacts;
        bool known = std::binary_search(before.begin(), before.end(), h.key);
        (h.trigger ? nowOverlaps : nowContacts).push_back(h.key);
        if (!known) (h.trigger ? triggerEnters : enters).push_back(&h);
    }
    std::set_difference(overlaps.begin(), overlaps.end(), nowOverlaps.begin(), nowOverlaps.end(),
                        std::back_inserter(exits));
    // The new state goes in before any callback, so colliders removed by a callback are forgotten.
    contacts.swap(nowContacts);
    overlaps.swap(nowOverlaps);

    for (const PairKey& k : exits) {
        auto ia = bySeq.find(k.a), ib = bySeq.find(k.b);
        if (ia == bySeq.end() || ib == bySeq.end()) continue;
        Collider* a = ia->second;
        Collider* b = ib->second;
        callSide(*a, [&](Behaviour& beh) { beh.onTriggerExit(*b); });
        callSide(*b, [&](Behaviour& beh) { beh.onTriggerExit(*a); });
    }
    for (const PairHit* h : triggerEnters) {
        Collider* a = h->first;
        Collider* b = h->second;
        if (!a->inWorld() || !b->inWorld()) continue;
        callSide(*a, [&](Behaviour& beh) { beh.onTriggerEnter(*b); });
        callSide(*b, [&](Behaviour& beh) { beh.onTriggerEnter(*a); });
    }
    for (const PairHit* h : enters) {
        Collider* a = h->first;
        Collider* b = h->second;
        if (!a->inWorld() || !b->inWorld()) continue;
        btVector3 va = a->object_ ? a->object_->pointVelocity(h->point) : btVector3(0, 0, 0);
        btVector3 vb = b->object_ ? b->object_->pointVelocity(h->point) : btVector3(0, 0, 0);
        Collision toA;
        toA.collider = b;
        toA.node = &b->node();
        toA.rigidBody = b->attachedRigidBody();
        toA.point = toPv(h->point);
        toA.normal = toPv(h->normalOnSecond);
        toA.relativeVelocity = toPv(va - vb);
        Collision toB = toA;
        toB.collider = a;
        toB.node = &a->node();
        toB.rigidBody = a->attachedRigidBody();
        toB.normal = -toA.normal;
        toB.relativeVelocity = -toA.relativeVelocity;
        callSide(*a, [&](Behaviour& beh) { beh.onCollisionEnter(toA); });
        if (b->inWorld()) callSide(*b, [&](Behaviour& beh) { beh.onCollisionEnter(toB); });
    }
}

} // namespace pv
