// Ray casts: layer masks, length, triggers and what a hit reports.
#include "physics_fixture.h"

namespace {

using pv::Vec3;

// Casts rays into a small stacked scene and checks both the returned bool and the fields of the
// hit. SetUp builds the scene: a floor on layer 8 with its surface at y = 0, a trigger box centred
// at y = 3, a solid shield on layer 2 at y = 5, and a ball off to the side at x = 10. Rays start
// at y = 10, so mask, length and the trigger flag decide which of the stacked shapes is reported.
class Rays : public pvtest::PhysicsTest {
protected:
    void SetUp() override {
        ground = &createFloor();
        ground->setLayer(8);
        shield = &createBox("shield", {0, 5, 0}, {4, 0.5f, 4});
        shield->setLayer(2);
        ball = &createBall("ball", {10, 1, 0});
        volume = &createBox("volume", {0, 3, 0}, {4, 1, 4}, true);
    }
    pv::Node* ground = nullptr;
    pv::Node* shield = nullptr;
    pv::Node* volume = nullptr;
    pv::RigidBody* ball = nullptr;
};

TEST_F(Rays, LayerMaskChoosesWhatIsHit) {
    struct Case {
        const char* what;
        uint32_t mask;
        const char* expected; // node name, or "" for no hit
        float distance;
    } cases[] = {
        {"every layer", ~0u, "shield", 4.75f},
        {"default layers skip layer 2", pv::kDefaultRaycastLayers, "floor", 10},
        {"ground only", 1u << 8, "floor", 10},
        {"a layer nothing is on", 1u << 5, "", 0},
    };
    // The shield is 0.5 high and centred at y = 5, so its top is at 5.25 and the ray meets it
    // after 10 - 5.25 = 4.75.
    for (const Case& c : cases) {
        pv::RaycastHit hit;
        bool got = world().raycast({0, 10, 0}, {0, -1, 0}, 100, c.mask, hit);
        EXPECT_EQ(got, c.expected[0] != 0) << c.what;
        // After a miss there is no node or collider to look at.
        if (!got) continue;
        EXPECT_EQ(hit.node->name(), c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << c.what;
        EXPECT_EQ(hit.collider->node().name(), c.expected);
    }
}

TEST_F(Rays, LengthLimitsTheRay) {
    pv::RaycastHit hit;
    // The mask lets the ray pass the shield, and the floor is 10 away: 9.9 ends just short of it,
    // 10.1 just reaches it.
    EXPECT_FALSE(world().raycast({0, 10, 0}, {0, -1, 0}, 9.9f, 1u << 8, hit));
    EXPECT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 10.1f, 1u << 8, hit));
    // The direction need not be normalised; the length is in world units.
    EXPECT_TRUE(world().raycast({0, 10, 0}, {0, -7, 0}, 10.1f, 1u << 8, hit));
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
}

TEST_F(Rays, TriggersOnlyWhenAsked) {
    pv::RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 100, pv::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.node->name(), "floor");
    // The last argument lets triggers count. The volume's top at y = 3.5 is then nearer than the
    // floor, while the default mask still leaves out the shield.
    ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, 100, pv::kDefaultRaycastLayers, hit, true));
    EXPECT_EQ(hit.node->name(), "volume");
}

TEST_F(Rays, HitsMovedBodiesAtOnceAndReportsTheirRigidBody) {
    ball->node().setPosition({-10, 1, 0});
    pv::RaycastHit hit;
    // No step runs between the move and this cast, so the query itself must see the new position.
    ASSERT_TRUE(world().raycast({-10, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.rigidBody, ball);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // This ray ends at y = 1.5, below the top of a ball left behind (y = 2) but above the floor,
    // so only a stale ball could be hit.
    EXPECT_FALSE(world().raycast({10, 10, 0}, {0, -1, 0}, 8.5f, hit)) << "nothing is left at the old place";
}

// A turned box is met on the face the ray enters by, with that face's normal; a ray along a face
// that stays outside misses; a ray that starts inside the box passes out of it to what lies beyond.
TEST_F(Rays, ATurnedBoxIsHitOnTheFaceTheRayEnters) {
    pv::Node& turned = createBox("turned", {-15, 1, 20}, {2, 2, 2});
    turned.setRotation(pv::eulerToQuat({0, 45, 0}));
    const uint32_t all = ~0u;
    pv::RaycastHit hit;
    // The face whose normal is the box's +z, turned to (0.707, 0, 0.707): its plane lies 1 from
    // the centre, reached at x = -15 + (1 - 0.5 * 0.707) / 0.707.
    ASSERT_TRUE(world().raycast({-10, 1, 20.5f}, {-1, 0, 0}, 20, all, hit));
    EXPECT_EQ(hit.node, &turned);
    EXPECT_NEAR(hit.distance, 5 - (1 - 0.5f * 0.70710678f) / 0.70710678f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, 0.70710678f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 0, 1e-4f);
    EXPECT_NEAR(hit.normal.z, 0.70710678f, 1e-4f);
    // Along the top face, just above it: no hit.
    EXPECT_FALSE(world().raycast({-10, 2.01f, 20}, {-1, 0, 0}, 20, all, hit));
    // From inside, straight down: the floor under the box.
    ASSERT_TRUE(world().raycast({-15, 1, 20}, {0, -1, 0}, 20, all, hit));
    EXPECT_EQ(hit.node->name(), "floor");
    EXPECT_NEAR(hit.distance, 1, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
}

TEST_F(Rays, BadRaysHitNothing) {
    pv::RaycastHit hit;
    EXPECT_FALSE(world().raycast({0, 10, 0}, {0, 0, 0}, 100, hit));
    EXPECT_FALSE(world().raycast({0, 10, 0}, {0, -1, 0}, -1, hit));
    EXPECT_FALSE(world().raycast({NAN, 10, 0}, {0, -1, 0}, 100, hit));
}

} // namespace
