// The explosion force: range, fall-off with distance, the upward modifier and force modes.
#include "physics_fixture.h"

namespace {

using pv::Vec3;

class Explosion : public pvtest::PhysicsTest {
protected:
    // A floating unit cube whose near face is `gap` from the explosion centre at the origin.
    pv::RigidBody& cubeAt(float gap) {
        pv::Node& n = createBox("cube", {gap + 0.5f, 0, 0}, {1, 1, 1});
        auto& rb = n.addComponent<pv::RigidBody>();
        rb.setMass(2);
        rb.setUseGravity(false);
        return rb;
    }
    Vec3 kick(float gap, float force, float radius, float up, pv::ForceMode mode = pv::ForceMode::Impulse) {
        pv::RigidBody& rb = cubeAt(gap);
        rb.addExplosionForce(force, {0, 0, 0}, radius, up, mode);
        step();
        Vec3 v = rb.velocity();
        scene().destroy(rb.node());
        scene().applyDestroys();
        return v;
    }
};

TEST_F(Explosion, NothingOutsideTheRadius) {
    EXPECT_EQ(kick(5.01f, 100, 5, 0), Vec3(0));
    EXPECT_GT(kick(4.9f, 100, 5, 0).x, 0.0f);
}

TEST_F(Explosion, FallsOffLinearlyWithDistanceToTheNearestPoint) {
    struct Case {
        float gap;
        float expectedSpeed; // impulse 100 on mass 2, scaled by 1 - gap / 10
    } cases[] = {{0, 50}, {2.5f, 37.5f}, {5, 25}, {7.5f, 12.5f}};
    float last = 1e9f;
    for (const Case& c : cases) {
        Vec3 v = kick(c.gap, 100, 10, 0);
        EXPECT_NEAR(glm::length(v), c.expectedSpeed, 0.05f) << "gap " << c.gap;
        EXPECT_LT(glm::length(v), last);
        last = glm::length(v);
        EXPECT_NEAR(v.y, 0, 1e-3f);
    }
}

TEST_F(Explosion, ZeroRadiusReachesAnyDistanceAtFullForce) {
    EXPECT_NEAR(kick(50, 100, 0, 0).x, 50, 0.05f);
}

TEST_F(Explosion, UpwardsModifierLifts) {
    Vec3 flat = kick(2, 100, 10, 0);
    Vec3 lifted = kick(2, 100, 10, 3);
    EXPECT_NEAR(flat.y, 0, 1e-3f);
    EXPECT_GT(lifted.y, 5.0f);
    EXPECT_LT(lifted.x, flat.x);
}

TEST_F(Explosion, ForceModeDependsOnTheStep) {
    // Force acts over one step: 100 N for 1/120 s on mass 2.
    EXPECT_NEAR(kick(0, 100, 10, 0, pv::ForceMode::Force).x, 100.0f / 2 / 120, 1e-3f);
    EXPECT_NEAR(kick(0, 100, 10, 0, pv::ForceMode::VelocityChange).x, 100.0f, 0.05f);
}

TEST_F(Explosion, OffCentreHitAlsoSpins) {
    pv::RigidBody& rb = cubeAt(1);
    rb.addExplosionForce(100, {0, 0.45f, 0}, 10, 0, pv::ForceMode::Impulse);
    step();
    EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
}

} // namespace
