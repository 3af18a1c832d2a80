// The game's one-component transform setters (SetPositionX, AddPosition, ...).
#include "match/ExtensionMethods.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

// One node goes through the setters in turn, each step starting from the values the last one left,
// so reordering them changes the expected numbers. Comparisons allow for float rounding.
void expectNear(pv::Vec3 a, pv::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ExtensionMethods, SettersChangeOneComponent) {
    pvtest::EngineFixture f;
    pv::Node& parent = f.scene().createNode("p");
    // The raised parent sets world and local height apart: writing 7 as local y would read back as
    // 8.
    parent.setLocalPosition({0, 1, 0});
    pv::Node& n = parent.createChild("n");
    n.setPosition({1, 2, 3});
    ExtensionMethods::SetPositionX(n, -4);
    expectNear(n.position(), {-4, 2, 3});
    ExtensionMethods::SetPositionY(n, 7);
    ExtensionMethods::SetPositionZ(n, 9);
    expectNear(n.position(), {-4, 7, 9});
    ExtensionMethods::AddPosition(n, 1, 1, 1);
    expectNear(n.position(), {-3, 8, 10});
    n.setLocalScale({1, 2, 3});
    ExtensionMethods::SetScaleY(n, 5);
    expectNear(n.localScale(), {1, 5, 3});
    n.setEulerAngles({10, 20, 30});
    ExtensionMethods::SetEulerAnglesZ(n, -180);
    // -180 and 180 are the same turn, read back as 180.
    expectNear(n.eulerAngles(), {10, 20, 180});
    ExtensionMethods::SetLocalEulerAnglesY(n, 45);
    EXPECT_NEAR(n.localEulerAngles().y, 45, 1e-3f);
}

} // namespace
