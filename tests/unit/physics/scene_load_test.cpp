// Physics components from scene files: fields reach Bullet, bad settings fail the load.
#include "physics_fixture.h"

#include "platform/core/log.h"
#include "platform/scene/scene_file.h"

namespace {

// Turns JSON scene text into live physics components and checks that good settings arrive, that
// bad ones fail the load with a message naming the node, and that bad settings made from code only
// keep the collider out of the world. The helper here wraps component JSON in a fixed scene, a
// lane box plus a pin at y = 3 under a parent node, and build parses and builds it into a scene
// the test owns. The tests that work from code use the fixture's scene instead and collect log
// lines through a sink.
std::string sceneWith(const std::string& components) {
    return R"({"nodes": [
        {"name": "lane", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "pins", "children": [{"name": "pin0", "position": [0, 3, 0], "tag": "pinTag",
            "components": [)" +
           components + R"(]}]}]})";
}

class SceneFiles : public pvtest::PhysicsTest {
protected:
    // Building starts only from a description that parsed. A parse error is passed on in the same
    // Result type, so callers check one value for both stages.
    pv::Result<void> build(const std::string& text, pv::Scene& into) {
        auto desc = pv::parseSceneText(text, "test.json", PV_SOURCE_DIR "/assets");
        if (!desc) return pv::makeError(desc.error());
        return pv::buildScene(*desc, into);
    }
};

TEST_F(SceneFiles, LatheHullPinFallsOntoTheLane) {
    auto s = f.engine.newScene("lane");
    auto r = build(sceneWith(R"({"type": "MeshCollider", "friction": 0.4,
        "mesh": {"shape": "lathe", "profile": [[0, 0], [0.3, 0], [0.5, 1], [0.2, 2], [0, 2.2]]}},
        {"type": "RigidBody", "mass": 1.5, "angularDrag": 0.2, "centerOfMass": [0, 0.8, 0], "autoCenterOfMass": false})"),
                   *s);
    ASSERT_TRUE(r) << r.error();
    // The engine takes the scene over and s is empty from here on, so the pin is looked up through
    // the engine.
    f.engine.setScene(std::move(s));
    f.frames(1);
    pv::Node* pin = f.engine.scene()->find("pins/pin0");
    ASSERT_NE(pin, nullptr);
    auto* rb = pin->getComponent<pv::RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 1.5f);
    EXPECT_NEAR(rb->centerOfMass().y, 0.8f, 1e-5f);
    f.simulate(4);
    // The lane is 1 high and centred at the origin, so its top is at 0.5. The pin's profile starts
    // at height 0, which puts the node itself at y = 0.5 once it stands.
    EXPECT_NEAR(pin->position().y, 0.5f, 0.02f);
    // The flat base of radius 0.3 must keep the pin upright after the drop of 2.5 units.
    EXPECT_GT(pin->up().y, 0.999f);
}

TEST_F(SceneFiles, BadSettingsFailTheLoadNamingTheNode) {
    struct Case {
        const char* components;
        const char* message;
    } cases[] = {
        {R"({"type": "SphereCollider", "radius": -1})",
         "SphereCollider: radius must be greater than 0 (got -1)"},
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})",
         "BoxCollider: size must be greater than 0 on every axis"},
        {R"({"type": "CapsuleCollider", "height": 0})", "CapsuleCollider: height must be greater than 0"},
        {R"({"type": "CylinderCollider", "direction": 3})",
         "CylinderCollider: direction must be 0 (x), 1 (y) or 2 (z)"},
        {R"({"type": "MeshCollider"})", "MeshCollider: needs a mesh or a list of points"},
        {R"({"type": "MeshCollider", "points": [[0,0,0],[1,0,0],[0,0,1],[1,0,1]]})",
         "MeshCollider: the points must enclose a volume"},
        {R"({"type": "SphereCollider", "restitution": 2})",
         "SphereCollider: restitution must be between 0 and 1"},
        {R"({"type": "RigidBody", "mass": -2})", "RigidBody: mass must be greater than 0 (got -2)"},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps a half-built one from affecting the next.
        auto s = f.engine.newScene("bad");
        auto r = build(sceneWith(c.components), *s);
        ASSERT_FALSE(r) << c.components;
        // The node is named by its path from the root, parent first, after the file name that
        // build passed to the parser.
        EXPECT_NE(r.error().find("test.json: node 'pins/pin0': "), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
}

TEST_F(SceneFiles, BadColliderAddedFromCodeIsLeftOutWithALogLine) {
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so it has to be replaced before the vector
    // goes out of scope.
    pv::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    pv::Node& n = scene().createNode("thing");
    auto& box = n.addComponent<pv::BoxCollider>();
    box.setSize({1, -1, 1});
    auto& rb = n.addComponent<pv::RigidBody>();
    rb.setMass(-1); // refused, mass stays 1
    EXPECT_FALSE(box.inWorld());
    EXPECT_FALSE(box.inWorld()); // reported once
    pv::setLogSink({});
    // The refused mass and the missing collider do not keep the body itself out of the world.
    EXPECT_TRUE(rb.inWorld());
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
    // The mass is refused inside setMass, while the box is judged only when inWorld asks. The
    // body's line therefore comes first although the bad size was set earlier.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("node 'thing': RigidBody: mass must be greater than 0"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("node 'thing': BoxCollider: size must be greater than 0"), std::string::npos)
        << lines[1];
    box.setSize({1, 1, 1});
    EXPECT_TRUE(box.inWorld()) << "fixing the size brings the collider back";
}

TEST_F(SceneFiles, HullPointsAreCheckedAgainWheneverTheyChange) {
    std::vector<std::string> lines;
    pv::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // A tetrahedron, the smallest point set with a volume. The flat set has four points as well,
    // but with y = 0 throughout.
    const std::vector<pv::Vec3> solid = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<pv::Vec3> flat = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    pv::Node& n = scene().createNode("hull");
    auto& hull = n.addComponent<pv::MeshCollider>();
    hull.setPoints(solid);
    EXPECT_TRUE(hull.inWorld());
    scene().createNode("other").addComponent<pv::SphereCollider>(); // every collider is checked again
    EXPECT_TRUE(hull.inWorld());
    hull.setPoints(flat);
    EXPECT_FALSE(hull.inWorld()) << "flat points after solid ones";
    hull.setPoints(solid);
    EXPECT_TRUE(hull.inWorld());
    std::vector<pv::Vec3> moved = solid;
    // The count and the first three points stay as in the accepted set, so a check that compared
    // only those would miss the change.
    moved[3] = {1, 1, 0}; // all four in the plane z = 0
    hull.setPoints(moved);
    EXPECT_FALSE(hull.inWorld()) << "one point moved into the others' plane";
    pv::setLogSink({});
    // Two rejected sets with an accepted one between them give one line each, so the second
    // rejection is not swallowed as a repeat.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines)
        EXPECT_NE(l.find("node 'hull': MeshCollider: the points must enclose a volume"), std::string::npos)
            << l;
}

} // namespace
