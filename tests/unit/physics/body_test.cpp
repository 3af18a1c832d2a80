// Rigid bodies: fast balls against thin walls, rolling, teleports, kinematic motion, freezing,
// refused input and repeatability.
#include "physics_fixture.h"

#include "platform/core/log.h"

#include <algorithm>
#include <string>

namespace {

using pv::Vec3;

// The tests build a small scene with the fixture's helpers, drive it, then read positions,
// velocities or counts back from the bodies and the world. step() runs single physics steps of
// 1/120 s, for checks on one step or on a peak between steps, while simulate() passes a span of
// seconds through engine frames. Tests that reuse one spot for several cases destroy their nodes
// and apply the destroys before the next turn, so that no case disturbs the one after it.
class Bodies : public pvtest::PhysicsTest {};

TEST_F(Bodies, FastBallDoesNotPassThroughThinWall) {
    createFloor();
    createBox("wall", {0, 2, 20}, {20, 4, 0.2f});
    pv::RigidBody& ball = createBall("ball", {0, 1, 0});
    ball.setVelocity({0, 0, 70});
    // The peak is kept over all steps, because a ball that sank too deep and bounced back would
    // end well short of the wall. At 70 units/s it moves 0.58 per step, more than the wall's
    // thickness of 0.2. Its centre is at z = 18.9 at first touch and has to stay below 19.4.
    float maxZ = -1e9f;
    for (int i = 0; i < 120; ++i) {
        step();
        maxZ = std::max(maxZ, ball.position().z);
    }
    // The wall's near face is at z = 19.9: the ball may dig in a little, never pass.
    EXPECT_LT(maxZ, 19.9f - 0.5f);
    EXPECT_LT(ball.velocity().z, 1.0f) << "the ball should have bounced or stopped";
}

TEST_F(Bodies, BallRollsOnFloorWithoutHopping) {
    createFloor();
    pv::RigidBody& ball = createBall("ball", {0, 1, 0});
    simulate(0.2f); // settle on the floor
    ball.setVelocity({0, 0, 30});
    float maxY = 0, minY = 10;
    for (int i = 0; i < 240; ++i) {
        step();
        maxY = std::max(maxY, ball.position().y);
        minY = std::min(minY, ball.position().y);
    }
    EXPECT_LT(maxY, 1.01f);
    EXPECT_GT(minY, 0.97f);
    // A solid sphere that goes from sliding to rolling keeps 5/7 of its speed, so 30 drops to
    // about 21.4 and two seconds cover at least some 42.8 units, drag aside.
    EXPECT_GT(ball.position().z, 40.0f);
    // Friction spins the sliding ball up towards rolling, never past it.
    EXPECT_GT(ball.angularVelocity().x, 3.0f);
    // With a radius of 1, rolling without slip means that the spin about x equals the speed along
    // z, so the two compare directly.
    EXPECT_LE(ball.angularVelocity().x, ball.velocity().z + 0.1f);
}

TEST_F(Bodies, FallsUnderGravityAndRestsOnFloor) {
    createFloor();
    pv::RigidBody& ball = createBall("ball", {0, 5, 0});
    step(12);
    EXPECT_LT(ball.position().y, 5.0f);
    EXPECT_LT(ball.velocity().y, 0.0f);
    simulate(3);
    EXPECT_NEAR(ball.position().y, 1.0f, 0.02f);
}

// A body at rest sleeps once it has been calm for its sleep delay: Bullet's two seconds by
// default, sooner when asked; a body that keeps moving never does.
TEST_F(Bodies, ABodyAtRestSleepsAfterItsSleepDelay) {
    for (float delay : {2.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        pv::RigidBody& still = createBall("still", {0, 5, 0});
        pv::RigidBody& moving = createBall("moving", {10, 5, 0});
        for (pv::RigidBody* b : {&still, &moving}) {
            b->setUseGravity(false);
            b->setSleepDelay(delay);
        }
        moving.setVelocity({0, 0, 1});
        // The two checks bracket the delay: for 0.5 the body must be awake after 0.4 s and asleep
        // after 0.7 s.
        simulate(delay - 0.1f);
        EXPECT_FALSE(still.isSleeping()) << "asleep before its delay";
        simulate(0.3f);
        EXPECT_TRUE(still.isSleeping());
        EXPECT_FALSE(moving.isSleeping());
        scene().destroy(still.node());
        scene().destroy(moving.node());
        scene().applyDestroys();
    }
}

TEST_F(Bodies, WithoutGravityKeepsStill) {
    pv::RigidBody& ball = createBall("ball", {0, 5, 0});
    ball.setUseGravity(false);
    simulate(1);
    EXPECT_FLOAT_EQ(ball.position().y, 5.0f);
}

TEST_F(Bodies, MovingTheNodeTeleportsAndKeepsVelocity) {
    pv::RigidBody& ball = createBall("ball", {0, 5, 0});
    ball.setUseGravity(false);
    ball.setVelocity({0, 0, 10});
    step();
    // The first step has already carried the ball to z = 10/120, and this puts it back to 0. The
    // second step must then give 10/120 again: 0 would mean lost velocity, 20/120 an ignored move.
    ball.node().setPosition({3, 7, 0});
    step();
    EXPECT_NEAR(ball.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(ball.position().y, 7.0f, 1e-4f);
    EXPECT_NEAR(ball.position().z, 10.0f / 120, 1e-3f);
    EXPECT_NEAR(ball.velocity().z, 10.0f, 1e-3f);
}

TEST_F(Bodies, KinematicBodyFollowsNodeAndPushesOthers) {
    createFloor();
    pv::Node& pusher = createBox("pusher", {-6, 1, 0}, {1, 2, 4});
    auto& rb = pusher.addComponent<pv::RigidBody>();
    rb.setKinematic(true);
    pv::RigidBody& ball = createBall("ball", {-3, 1, 0}, 1, 1);
    simulate(0.1f);
    for (int i = 0; i < 120; ++i) {
        // 0.05 per step is 6 units/s. After 120 steps the box has gone from x = -6 to 0 with its
        // front face at 0.5, having met the ball's near side, at x = -4, on the way.
        pusher.setPosition(pusher.position() + Vec3(0.05f, 0, 0));
        step();
    }
    EXPECT_NEAR(pusher.position().x, 0.0f, 1e-3f) << "physics must not move a kinematic body";
    EXPECT_GT(ball.position().x, 0.4f) << "the moving kinematic box should have pushed the ball";
}

TEST_F(Bodies, FrozenAxesDoNotMove) {
    pv::RigidBody& ball = createBall("ball", {0, 5, 0});
    ball.setFreezePosition(false, true, false);
    ball.setFreezeRotation(true, true, true);
    // The y part of this velocity must be dropped by the freeze, while x runs on: 1 unit/s for
    // half a second gives the 0.5 expected below.
    ball.setVelocity({1, 5, 0});
    ball.addTorque({10, 10, 10}, pv::ForceMode::Impulse);
    simulate(0.5f);
    EXPECT_FLOAT_EQ(ball.position().y, 5.0f);
    EXPECT_NEAR(ball.position().x, 0.5f, 0.02f);
    EXPECT_EQ(ball.angularVelocity(), Vec3(0));
}

TEST_F(Bodies, ForceModesChangeVelocityAsDefined) {
    struct Case {
        pv::ForceMode mode;
        float expected; // dv after one step for 12 units on a body of mass 2
    } cases[] = {
        {pv::ForceMode::Force, 12.0f / 2 / 120},
        {pv::ForceMode::Acceleration, 12.0f / 120},
        {pv::ForceMode::Impulse, 12.0f / 2},
        {pv::ForceMode::VelocityChange, 12.0f},
    };
    for (const Case& c : cases) {
        pv::RigidBody& b = createBall("b", {0, 0, 0}, 0.5f, 2);
        b.setUseGravity(false);
        b.addForce({12, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(b.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // The next case creates its body at the same point, so this one has to be gone first or
        // the two would overlap.
        scene().destroy(b.node());
        scene().applyDestroys();
    }
}

TEST_F(Bodies, NonFiniteVelocityIsRefusedWithALogLine) {
    std::vector<std::string> lines;
    pv::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    pv::RigidBody& ball = createBall("ball", {0, 5, 0});
    ball.setUseGravity(false);
    ball.setVelocity({0, 0, 4});
    ball.setVelocity({std::nanf(""), 0, 0});
    ball.setAngularVelocity({0, INFINITY, 0});
    ball.addForce({0, -INFINITY, 0});
    // The sink writes into a local vector, so it is replaced before that vector goes out of scope,
    // and before the step so that just the setter calls are counted.
    pv::setLogSink({});
    step();
    EXPECT_EQ(ball.velocity(), Vec3(0, 0, 4));
    EXPECT_TRUE(std::isfinite(ball.position().x));
    // One line for each of the three refused calls. This is an ASSERT because the checks below
    // index into the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("'ball'"), std::string::npos);
    EXPECT_NE(lines[0].find("non-finite velocity"), std::string::npos);
}

// More bodies touch at once than the world keeps contact records pooled for: the ones past the
// pool are made on the heap and hold their bodies up just the same.
TEST_F(Bodies, MoreTouchingPairsThanPooledAllRest) {
    createFloor();
    std::vector<pv::RigidBody*> balls;
    // Twenty columns by sixteen rows, 1.5 apart with a diameter of 1, so the balls touch the floor
    // but not each other: 320 pairs. Ball 45, for example, is in column 5 of row 2, at x = -7.5, z
    // = 3.
    for (int i = 0; i < 320; ++i)
        balls.push_back(
            &createBall("ball" + std::to_string(i), {-15.0f + 1.5f * (i % 20), 1, 1.5f * (i / 20)}, 0.5f));
    simulate(2);
    int resting = 0;
    for (const pv::RigidBody* b : balls)
        resting += std::abs(b->position().y - 0.5f) < 0.02f;
    EXPECT_EQ(resting, 320);
}

TEST_F(Bodies, DeactivatingTheNodeRemovesItsBody) {
    createFloor();
    pv::RigidBody& ball = createBall("ball", {0, 5, 0});
    step();
    // The floor has a collider but no RigidBody, so it does not add to the body count.
    EXPECT_EQ(world().bodyCount(), 1u);
    ball.node().setActive(false);
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_FALSE(ball.inWorld());
    float y = ball.position().y;
    simulate(0.5f);
    EXPECT_EQ(ball.position().y, y);
    ball.node().setActive(true);
    simulate(0.5f);
    EXPECT_LT(ball.position().y, y);
    scene().destroy(ball.node());
    // destroy() is followed by a whole frame here, where other tests call applyDestroys()
    // themselves.
    f.frames(1);
    EXPECT_EQ(world().bodyCount(), 0u);
    EXPECT_EQ(world().colliderCount(), 1u); // the floor
}

TEST_F(Bodies, CollidersOnChildNodesFormOneCompoundBody) {
    createFloor();
    pv::Node& n = scene().createNode("dumbbell");
    n.setPosition({0, 3, 0});
    auto& rb = n.addComponent<pv::RigidBody>();
    for (float x : {-2.0f, 2.0f}) {
        pv::Node& end = scene().createNode("end", &n);
        // The colliders join after the body exists, and the body must still take them in. They sit
        // evenly about the root, which is why the centre of mass is expected at x = 0.
        end.setLocalPosition({x, 0, 0});
        end.addComponent<pv::SphereCollider>().setRadius(0.5f);
    }
    simulate(2);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_NEAR(n.position().y, 0.5f, 0.03f) << "both ends rest on the floor";
    EXPECT_NEAR(rb.centerOfMass().x, 0.0f, 1e-5f);
}

TEST_F(Bodies, SameInputsGiveTheSameRun) {
    auto run = [](std::vector<Vec3>& out) {
        // The empty TestBody makes the fixture a concrete type, so each run owns a fresh engine
        // and scene and nothing carries over from the first to the second.
        struct Run : pvtest::PhysicsTest {
            void TestBody() override {}
        } t;
        t.createFloor();
        auto pins = t.createRack({0, 0, 30});
        pv::RigidBody& ball = t.createBall("ball", {0.7f, 1, 0});
        t.simulate(0.1f);
        ball.setVelocity({0, 0, 45});
        t.simulate(3);
        for (auto* p : pins)
            out.push_back(p->position());
        out.push_back(ball.position());
    };
    std::vector<Vec3> a, b;
    run(a);
    run(b);
    ASSERT_EQ(a.size(), b.size());
    // Compared exactly, without a tolerance: small differences grow with each collision among the
    // pins, so a near match would already mean that the runs had parted.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]) << i;
}

} // namespace
