// Transforms: world and local values through parents, cached matrices, turning, setters.
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

void expectNear(pv::Vec3 a, pv::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldValuesFollowParentsAndCachesInvalidate) {
    pvtest::EngineFixture f;
    pv::Node& parent = f.scene().createNode("p");
    pv::Node& child = parent.createChild("c");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    child.setLocalPosition({0, 0, 1});
    expectNear(child.position(), {11, 0, 0}); // +z turned by 90 about y is +x
    uint64_t before = child.transformVersion();
    parent.setLocalPosition({0, 5, 0});
    EXPECT_GT(child.transformVersion(), before);
    expectNear(child.position(), {1, 5, 0});
    child.setPosition({0, 0, 0});
    expectNear(child.localPosition(), {0, -5, 0}); // world (0,0,0) seen from the turned parent
    expectNear(child.position(), {0, 0, 0});
    parent.setLocalScale({2, 2, 2});
    child.setLocalPosition({0, 0, 1});
    expectNear(child.position(), {2, 5, 0});
    // World to local follows every change above the node as well.
    child.setPosition({0, 0, 0});
    expectNear(child.localPosition(), {0, -2.5f, 0});
    pv::Node& grandchild = child.createChild("g");
    parent.setLocalPosition({0, 0, 0});
    grandchild.setPosition({4, 0, 0});
    expectNear(grandchild.position(), {4, 0, 0});
    expectNear(child.inverseTransformPoint({4, 0, 0}), grandchild.localPosition());
}

TEST(Transform, TurningInOwnAndWorldSpace) {
    pvtest::EngineFixture f;
    pv::Node& n = f.scene().createNode("n");
    n.setEulerAngles({90, 0, 0}); // up now points to +z
    expectNear(n.up(), {0, 0, 1});
    n.rotate({0, 0, 90}, pv::Space::World); // about world z: +z stays
    expectNear(n.up(), {0, 0, 1});
    n.setEulerAngles({90, 0, 0});
    n.rotate({0, 90, 0}, pv::Space::Self); // about own y, which is the up axis: up stays
    expectNear(n.up(), {0, 0, 1});
    n.rotate({0, 90, 0}, pv::Space::World); // about world y: up swings from +z to +x
    expectNear(n.up(), {1, 0, 0});
}

} // namespace
