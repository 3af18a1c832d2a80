// The trigger test's shortcuts against the full answers: its exact overlap tests against the
// distance query alone, and the trigger pairs it keeps against the broad phase's own pairs.
#include "physics_fixture.h"

#include "platform/physics/hull_shape.h"

#include <random>
#include <set>
#include <utility>

namespace {

using pv::Overlap;
using pv::Vec3;
using Events = std::vector<std::string>;

btTransform randomPose(std::mt19937& rng, const btVector3& spread) {
    std::uniform_real_distribution<float> u(-1, 1);
    btQuaternion turn(u(rng), u(rng), u(rng), u(rng));
    if (turn.length2() < 1e-4f) turn = btQuaternion::getIdentity();
    return btTransform(turn.normalized(),
                       btVector3(u(rng) * spread.x(), u(rng) * spread.y(), u(rng) * spread.z()));
}

// A pin's hull, a ball and a box of each shape the game's triggers have; the other shape lands
// anywhere around the box, turned any way, so that many cases lie about the edge of reach. The
// quick answer must be the query's whenever the query answers, with the trigger either side.
TEST(TriggerOverlap, QuickAnswersAreTheDistanceQuerys) {
    pv::HullShape pin;
    for (Vec3 p : pvtest::lathePoints(pvtest::pinProfile()))
        pin.addPoint(btVector3(p.x, p.y - 1.3f, p.z), false);
    pin.finish();
    btSphereShape ball(1);
    struct Case {
        const char* name;
        btVector3 half; // the box's half size, margin included
        const btConvexShape* other;
        float reach; // how far beyond the box the other's centre lands, at most
    };
    const Case cases[] = {
        {"pin, tall volume", btVector3(0.45f, 2.25f, 0.45f), &pin, 2.5f},
        {"pin, wide flat volume", btVector3(9, 0.3f, 31.5f), &pin, 2.5f},
        {"ball, tall volume", btVector3(0.45f, 2.25f, 0.45f), &ball, 1.3f},
        {"ball, wide flat volume", btVector3(0.9f, 0.3f, 31.5f), &ball, 1.3f},
        {"ball, box", btVector3(9, 4.5f, 2), &ball, 1.3f},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btBoxShape box(c.half);
        int answers[2] = {0, 0};
        for (int k = 0; k < 3000; ++k) {
            const btTransform boxPose = randomPose(rng, btVector3(5, 5, 5));
            const btTransform local = randomPose(rng, c.half + btVector3(c.reach, c.reach, c.reach));
            const btTransform otherPose = boxPose * local;
            for (bool triggerFirst : {true, false}) {
                const btConvexShape& a = triggerFirst ? static_cast<const btConvexShape&>(box) : *c.other;
                const btConvexShape& b = triggerFirst ? *c.other : static_cast<const btConvexShape&>(box);
                const btTransform& ta = triggerFirst ? boxPose : otherPose;
                const btTransform& tb = triggerFirst ? otherPose : boxPose;
                const Overlap full = pv::distanceQuery(a, ta, b, tb);
                if (full == Overlap::Unknown) continue;
                ASSERT_EQ(pv::triggerOverlap(a, ta, b, tb, triggerFirst), full)
                    << "case " << k << ", the other's centre at (" << local.getOrigin().x() << ", "
                    << local.getOrigin().y() << ", " << local.getOrigin().z() << ") in the box's frame";
                ++answers[full == Overlap::Yes];
            }
        }
        // Both answers come up often, so the edge between them is crossed many times.
        EXPECT_GT(answers[0], 600);
        EXPECT_GT(answers[1], 600);
    }
}

// A step whose pairs are those of the last calls nothing; one in which a pair ends as another
// begins has as many pairs as before, and must still report the new one: a ball leaving the gate
// or the floor as another arrives.
class PairSwaps : public pvtest::PhysicsTest {};

TEST_F(PairSwaps, APairBeginningAsAnotherEndsIsReported) {
    pv::Node& floor = createFloor();
    pv::Node& gate = createBox("gate", {0, 2, 10}, {4, 4, 4}, true);
    auto& gateLog = gate.addComponent<pvtest::EventLog>();
    auto& floorLog = floor.addComponent<pvtest::EventLog>();
    pv::RigidBody& a = createBall("a", {0, 1, 10});
    pv::RigidBody& b = createBall("b", {0, 30, -10});
    b.setUseGravity(false);
    simulate(0.5f);
    EXPECT_EQ(gateLog.events, (Events{"enter:a"}));
    EXPECT_EQ(floorLog.count("hit:a"), 1);
    step(5);
    ASSERT_EQ(gateLog.events.size(), 1u) << "nothing changed, nothing is called";

    // A to where b was, b into the gate and onto the floor, in one step.
    a.setUseGravity(false);
    a.node().setPosition({0, 30, -10});
    b.setUseGravity(true);
    b.node().setPosition({0, 1, 10});
    step();
    EXPECT_EQ(gateLog.events, (Events{"enter:a", "exit:a", "enter:b"}));
    EXPECT_EQ(floorLog.count("hit:b"), 1);
    step(5);
    EXPECT_EQ(gateLog.events.size(), 3u);
    EXPECT_EQ(floorLog.count("hit:b"), 1);
}

class TriggerPairsKept : public pvtest::PhysicsTest {};

using ColliderPair = std::pair<const pv::Collider*, const pv::Collider*>;

ColliderPair ordered(const pv::Collider* a, const pv::Collider* b) {
    return a < b ? ColliderPair{a, b} : ColliderPair{b, a};
}

// The overlaps reported after the last step, by collider.
std::set<ColliderPair> reportedOverlaps(pv::PhysicsWorldImpl& w) {
    std::set<ColliderPair> out;
    for (const pv::PairKey& k : w.overlaps)
        out.insert(ordered(w.bySeq.at(k.a), w.bySeq.at(k.b)));
    return out;
}

// Every trigger against every part of every body, by the distance query alone; pairs the query
// cannot settle, or settles differently taking the shapes the other way round, are left out of
// both sets (none, at these poses, lies that close to the edge in practice).
void exactOverlaps(pv::PhysicsWorldImpl& w, std::set<ColliderPair>& yes, std::set<ColliderPair>& unsure) {
    for (auto& t : w.objects) {
        if (t->kind != pv::PhysicsObject::Kind::Trigger || !t->object) continue;
        const auto& box = *static_cast<const btConvexShape*>(t->object->getCollisionShape());
        const btTransform& boxPose = t->object->getWorldTransform();
        for (pv::PhysicsObject* b : w.bodyObjects) {
            if (!b->object || !b->compound) continue;
            for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
                const auto& part = *static_cast<const btConvexShape*>(b->compound->getChildShape(i));
                const btTransform pose = b->object->getWorldTransform() * b->compound->getChildTransform(i);
                const Overlap one = pv::distanceQuery(box, boxPose, part, pose);
                const Overlap other = pv::distanceQuery(part, pose, box, boxPose);
                const ColliderPair key = ordered(t->colliders[0], b->colliders[static_cast<size_t>(i)]);
                if (one == Overlap::Unknown || one != other)
                    unsure.insert(key);
                else if (one == Overlap::Yes)
                    yes.insert(key);
            }
        }
    }
}

// The game's lane in small: a rack whose pins stand with their heads in fall volumes, a gutter
// volume along the side, and a ball rolled into the rack and on into the pit. After every step,
// while pins fly, fall, roll and go to sleep and the ball rolls on alone, the overlaps reported
// are exactly those of the shapes as they lie.
TEST_F(TriggerPairsKept, OverlapsAreThoseOfTheShapesAfterEveryStep) {
    createFloor();
    const std::vector<pv::Vec3> spots = pvtest::rackPositions({0, 0, 16});
    for (size_t i = 0; i < spots.size(); ++i)
        createBox("volume" + std::to_string(i), spots[i] + Vec3(0, 3.2f, 0), {1.2f, 2, 1.2f}, true);
    createBox("gutter", {-5, 0.5f, 10}, {2, 1, 40}, true);
    createRack({0, 0, 16});
    pv::RigidBody& ball = createBall("ball", {-2.5f, 1, 0});
    pv::PhysicsWorldImpl& w = world().impl();
    ball.setVelocity({0.4f, 0, 22});
    int compared = 0;
    for (int n = 0; n < 900; ++n) {
        step();
        std::set<ColliderPair> yes, unsure;
        exactOverlaps(w, yes, unsure);
        std::set<ColliderPair> reported = reportedOverlaps(w);
        for (const ColliderPair& p : unsure) {
            yes.erase(p);
            reported.erase(p);
        }
        ASSERT_EQ(reported, yes) << "after step " << n;
        compared += static_cast<int>(yes.size());
    }
    EXPECT_GT(compared, 900) << "pins stood in their volumes for a good part of the run";
}

using ProxyPair = std::pair<int, int>;

std::set<ProxyPair> keptPairs(pv::PhysicsWorldImpl& w) {
    std::set<ProxyPair> out;
    for (const pv::TriggerPairs::Pair& p : w.triggerPairs.pairs())
        out.emplace(p.a->m_uniqueId, p.b->m_uniqueId);
    return out;
}

// The broad phase's pairs with a trigger on a side, lower id first as it keeps them.
std::set<ProxyPair> broadPhaseTriggerPairs(pv::PhysicsWorldImpl& w) {
    std::set<ProxyPair> out;
    auto isTrigger = [](const btBroadphaseProxy* p) {
        const pv::PhysicsObject* o = pv::objectOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return o && o->kind == pv::PhysicsObject::Kind::Trigger;
    };
    const btBroadphasePairArray& pairs = w.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (isTrigger(pairs[i].m_pProxy0) || isTrigger(pairs[i].m_pProxy1))
            out.emplace(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
    return out;
}

// Through what adds and drops pairs: bodies rolling into and out of volumes, a teleport, a volume
// rebuilt at a new size, colliders switched off and on, a trigger carried by a body, and bodies
// destroyed, the kept pairs are the broad phase's trigger pairs after every step.

TEST_F(TriggerPairsKept, AreTheBroadPhasesTriggerPairsAfterEveryStep) {
    createFloor();
    pv::Node& gate = createBox("gate", {0, 1, 10}, {6, 6, 2}, true);
    pv::Node& wall = createBox("wall", {4, 1, 20}, {1, 4, 1}, true);
    pv::RigidBody& ball = createBall("ball", {0, 1, 0});
    std::vector<pv::RigidBody*> pins = createRack({0, 0, 16});
    pv::RigidBody& carrier = createBall("carrier", {-6, 1, 0}, 0.5f);
    pv::Node& carried = scene().createNode("carried", &carrier.node());
    carried.addComponent<pv::BoxCollider>().setTrigger(true);
    pv::PhysicsWorldImpl& w = world().impl();

    int steps = 0;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i, ++steps) {
            step();
            ASSERT_EQ(keptPairs(w), broadPhaseTriggerPairs(w)) << "after step " << steps;
        }
    };
    ball.setVelocity({0.5f, 0, 25});
    carrier.setVelocity({3, 0, 20});
    run(120);
    EXPECT_FALSE(keptPairs(w).empty()) << "the pins stand in the wall's reach, the ball in the gate's";
    ball.node().setPosition({0, 1, 10});
    run(5);
    gate.getComponent<pv::BoxCollider>()->setSize({20, 6, 20});
    run(5);
    wall.setActive(false);
    run(5);
    wall.setActive(true);
    carried.setActive(false);
    run(5);
    carried.setActive(true);
    scene().destroy(pins[0]->node());
    scene().applyDestroys();
    pins[4]->node().setActive(false);
    run(60);
    scene().destroy(ball.node());
    scene().applyDestroys();
    run(5);
}

} // namespace

namespace {

// A trigger carried below a moving body is where the body is after each step, not a step
// behind: writing the body's pose moves the trigger's node too, and the trigger follows it
// before the test. The post ahead is met in the step the carried box first reaches it.
TEST_F(TriggerPairsKept, ACarriedTriggerIsTestedWhereItsBodyIsAfterTheStep) {
    pv::Node& post = createBox("post", {0, 1, 10}, {1, 1, 1});
    auto& postLog = post.addComponent<pvtest::EventLog>();
    pv::RigidBody& carrier = createBall("carrier", {0, 8, 0}, 0.5f);
    carrier.setUseGravity(false);
    pv::Node& carried = scene().createNode("carried", &carrier.node());
    carried.setLocalPosition({0, -7, 0});
    carried.addComponent<pv::BoxCollider>().setTrigger(true); // a unit box, 1 below the ball's centre height
    carrier.setVelocity({0, 0, 12});
    const float dt = f.engine.time().fixedDeltaTime;
    step();
    for (int n = 1; n < 120; ++n) {
        step();
        // The carried box's front after this step, and the post's back face, 1 apart in size.
        const float front = carrier.position().z + 0.5f;
        const bool touching = front > 9.5f + 0.1f && front - 1.0f < 10.5f - 0.1f;
        const bool clear = front < 9.5f - 0.1f || front - 1.0f > 10.5f + 0.1f;
        const int enters = postLog.count("enter:carried"), exits = postLog.count("exit:carried");
        if (touching) {
            ASSERT_EQ(enters, 1) << "step " << n << ", front at " << front;
        } else if (clear && front < 9.5f) {
            ASSERT_EQ(enters, 0) << "step " << n;
        } else if (clear) {
            ASSERT_EQ(exits, 1) << "step " << n;
        }
    }
    EXPECT_NEAR(carrier.position().z, 12 * dt * 120, 0.1f);
}

} // namespace
