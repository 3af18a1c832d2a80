// A rack of ten pin-shaped hulls: it stands still on its own and a ball knocks pins over.
#include "physics_fixture.h"

namespace {

using pv::Vec3;

class Pins : public pvtest::PhysicsTest {
protected:
    void SetUp() override {
        createFloor();
        pins = createRack({0, 0, 30});
        for (auto* p : pins)
            start.push_back(p->position());
    }
    // Down: tilted by more than about 45 degrees, or knocked off its spot (as the game's fall
    // volumes see it).
    int fallen() const {
        int n = 0;
        for (size_t i = 0; i < pins.size(); ++i)
            n += pins[i]->node().up().y < 0.7f || glm::length(pins[i]->position() - start[i]) > 1.0f;
        return n;
    }
    std::vector<pv::RigidBody*> pins;
    std::vector<Vec3> start;
};

TEST_F(Pins, RackStandsStillForTenSeconds) {
    simulate(10);
    for (size_t i = 0; i < pins.size(); ++i) {
        EXPECT_LT(glm::length(pins[i]->position() - start[i]), 0.005f) << "pin " << i << " drifted";
        EXPECT_GT(pins[i]->node().up().y, 0.9999f) << "pin " << i << " tilted";
        EXPECT_TRUE(pins[i]->isSleeping()) << "pin " << i << " should have settled";
    }
    EXPECT_EQ(fallen(), 0);
}

TEST_F(Pins, HullCentreOfMassIsLowAndInertiaSane) {
    EXPECT_NEAR(pins[0]->centerOfMass().y, 1.3f, 1e-5f);
    pins[0]->resetCenterOfMass();
    // The hull's own centroid sits below half the height: the belly is the widest part.
    EXPECT_LT(pins[0]->centerOfMass().y, 1.6f);
    EXPECT_GT(pins[0]->centerOfMass().y, 0.9f);
}

// The collision hull keeps one point per corner of the mesh's hull (the margin's shrink splits
// corners into several) and the mesh's size: rays from outside meet it where they meet the mesh.
TEST_F(Pins, HullHasNoMorePointsThanTheMeshAndKeepsItsSize) {
    const auto& hull = *pins[0]->node().getComponent<pv::MeshCollider>();
    EXPECT_GT(hull.shapePointCount(), 100);
    EXPECT_LE(hull.shapePointCount(), static_cast<int>(hull.points().size()));
    const Vec3 base = pins[0]->position();
    for (pv::Vec2 ring : pvtest::pinProfile()) {
        // The rings of the belly lie on the hull (above it, the neck is wrapped).
        if (ring.y < 0.1f || ring.y > 1.5f) continue;
        for (float deg : {0.0f, 11.25f, 90.0f, 213.75f}) {
            SCOPED_TRACE(testing::Message() << "height " << ring.y << ", angle " << deg);
            const float a = glm::radians(deg);
            const Vec3 out(std::cos(a), 0, std::sin(a));
            pv::RaycastHit hit;
            ASSERT_TRUE(world().raycast(base + Vec3(0, ring.y, 0) + out * 5.0f, -out, 10, hit));
            // Between corners the mesh's face lies inside the ring by up to 1 - cos(11.25 deg).
            const float fromAxis = 5.0f - hit.distance;
            EXPECT_LE(fromAxis, ring.x + 0.002f);
            EXPECT_GE(fromAxis, ring.x * 0.98f - 0.01f);
        }
    }
}

// A pin that leaves the world and comes back gets its hull again; new points give a new hull.
TEST_F(Pins, AHullComesBackWithItsNodeAndFollowsNewPoints) {
    auto& hull = *pins[0]->node().getComponent<pv::MeshCollider>();
    const int points = hull.shapePointCount();
    pins[0]->node().setActive(false);
    EXPECT_EQ(hull.shapePointCount(), 0);
    pins[0]->node().setActive(true);
    EXPECT_EQ(hull.shapePointCount(), points);
    hull.setPoints(pvtest::lathePoints(pvtest::pinProfile(), 8));
    EXPECT_LT(hull.shapePointCount(), points);
    pins[0]->node().setLocalScale(Vec3(2));
    pv::RaycastHit hit;
    ASSERT_TRUE(world().raycast(start[0] + Vec3(5, 2 * 1.05f, 0), Vec3(-1, 0, 0), 10, hit));
    EXPECT_NEAR(5.0f - hit.distance, 2 * 0.56f, 0.03f) << "the hull is built again at the new scale";
}

// The rack's pins share one hull (they have the same points), but a pin at another scale or of
// other points gets its own, and a pin built again takes the hull of its own scale.
TEST_F(Pins, PinsShareAHullOnlyAtTheSameScaleAndPoints) {
    auto bellyRadius = [&](int pin) {
        pv::RaycastHit hit;
        const pv::Node& n = pins[pin]->node();
        // From between this pin and its neighbours, 2.8 apart.
        const Vec3 from = n.position() + Vec3(1.2f, 1.05f * n.localScale().y, 0);
        EXPECT_TRUE(world().raycast(from, Vec3(-1, 0, 0), 1.2f, hit)) << "pin " << pin;
        return 1.2f - hit.distance;
    };
    pins[0]->node().setLocalScale(Vec3(2));
    pins[5]->node().setLocalScale(Vec3(2));
    pins[1]->node().getComponent<pv::MeshCollider>()->setPoints(
        pvtest::lathePoints({{0, 0}, {0.3f, 0}, {0.3f, 3}, {0, 3}}));
    pins[3]->node().setActive(false);
    step();
    pins[3]->node().setActive(true);
    step();
    EXPECT_NEAR(bellyRadius(0), 2 * 0.56f, 0.03f);
    EXPECT_NEAR(bellyRadius(5), 2 * 0.56f, 0.03f);
    EXPECT_NEAR(bellyRadius(1), 0.3f, 0.01f);
    for (int pin : {2, 3, 4, 9})
        EXPECT_NEAR(bellyRadius(pin), 0.56f, 0.015f) << "pin " << pin;
}

// A hull's inertia is that of its own solid, not of its bounding box: an octahedron of mass 1
// with corners 1 from its centre has I = 1/5 about every axis (its box would give 2/3).
TEST_F(Pins, HullInertiaIsThatOfTheSolid) {
    pv::Node& n = scene().createNode("octahedron");
    n.setPosition({0, 10, 0});
    n.addComponent<pv::MeshCollider>().setPoints(
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
    auto& rb = n.addComponent<pv::RigidBody>();
    rb.setMass(1);
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    rb.addTorque({0, 0, 1}, pv::ForceMode::Impulse);
    step();
    EXPECT_NEAR(rb.angularVelocity().z, 5.0f, 0.05f);
}

// Pins put back on their spots at rest sleep until something touches them, even under strong
// gravity (where resting contact creeps) and even when they lay against the ball a moment before,
// as in the pit between two shots; the ball then knocks them over as ever.
TEST_F(Pins, PinsPlacedAtRestStandStillUntilTheBallArrives) {
    world().setGravity({0, -90.8f, 0});
    pv::RigidBody& ball = createBall("ball", {0, 1, 45});
    for (size_t i = 0; i < pins.size(); ++i) {
        pins[i]->setSleepWhenPlaced(true);
        const float a = 0.63f * static_cast<float>(i);
        pins[i]->setPosition(Vec3(1.6f * std::cos(a), 0.6f, 45 + 1.6f * std::sin(a)));
        pins[i]->setRotation(pv::eulerToQuat({90, glm::degrees(a), 0}));
    }
    simulate(1);
    // The rack is set and the ball goes back to the line in the same frame, as between shots.
    for (size_t i = 0; i < pins.size(); ++i) {
        pins[i]->setVelocity(Vec3(0));
        pins[i]->setAngularVelocity(Vec3(0));
        pins[i]->setRotation(pv::Quat(1, 0, 0, 0));
        pins[i]->setPosition(start[i]);
    }
    ball.setVelocity(Vec3(0));
    ball.setPosition({0.8f, 1, 0});
    simulate(3);
    for (size_t i = 0; i < pins.size(); ++i) {
        EXPECT_TRUE(pins[i]->isSleeping()) << "pin " << i;
        EXPECT_EQ(pins[i]->position(), start[i]) << "pin " << i;
        EXPECT_EQ(pins[i]->node().up().y, 1.0f) << "pin " << i;
    }
    ball.setVelocity({0, 0, 60});
    simulate(3);
    EXPECT_GE(fallen(), 5);
}

TEST_F(Pins, BallIntoTheRackKnocksPinsOver) {
    pv::RigidBody& ball = createBall("ball", {0.8f, 1, 0});
    simulate(0.1f);
    ball.setVelocity({0, 0, 50});
    simulate(6);
    EXPECT_GE(fallen(), 5) << "a pocket hit at 50 units/s should topple most of the rack";
    EXPECT_GT(ball.position().z, 30.0f);
}

TEST_F(Pins, GlancingBallLeavesFarPinsStanding) {
    pv::RigidBody& ball = createBall("ball", {-5.3f, 1, 0});
    simulate(0.1f);
    ball.setVelocity({0, 0, 40});
    simulate(6);
    int n = fallen();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 6);
    EXPECT_GT(pins[9]->node().up().y, 0.99f) << "the far right pin is never touched";
}

} // namespace
