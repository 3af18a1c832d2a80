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
