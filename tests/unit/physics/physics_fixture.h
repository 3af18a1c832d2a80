// A small physics world for tests: a live scene with helpers to add a floor, balls, boxes and
// pins, and to run simulated time through the engine's real frame loop.
#pragma once

#include "support/engine_fixture.h"

#include "platform/core/behaviour.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_colliders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pvtest {

// Records every physics callback its node receives, as "enter:other", "exit:other", "hit:other".
class EventLog : public pv::Behaviour {
public:
    // Holds all three kinds in order of arrival, so a test can check sequence as well as number.
    std::vector<std::string> events;
    // Gets one entry for each "hit:" line in events, in the same order.
    std::vector<pv::Collision> hits;
    void onTriggerEnter(pv::Collider& other) override { events.push_back("enter:" + other.node().name()); }
    void onTriggerExit(pv::Collider& other) override { events.push_back("exit:" + other.node().name()); }
    void onCollisionEnter(const pv::Collision& c) override {
        events.push_back("hit:" + c.node->name());
        hits.push_back(c);
    }
    // Matches the whole string, so "hit:pin1" does not count "hit:pin10".
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

// Pin outline at the scale of a ball of radius 1: (radius, height) from the base up.
inline std::vector<pv::Vec2> pinProfile() {
    // Both ends have radius 0, which lathePoints turns into single points. The eleven rings
    // between them at 16 segments give 11 * 16 + 2 = 178 points.
    return {{0.0f, 0.0f},   {0.24f, 0.0f},  {0.40f, 0.20f}, {0.52f, 0.70f}, {0.56f, 1.05f},
            {0.52f, 1.45f}, {0.38f, 1.95f}, {0.22f, 2.40f}, {0.21f, 2.65f}, {0.29f, 2.95f},
            {0.27f, 3.25f}, {0.15f, 3.45f}, {0.0f, 3.5f}};
}

inline std::vector<pv::Vec3> lathePoints(const std::vector<pv::Vec2>& profile, int segments = 16) {
    std::vector<pv::Vec3> pts;
    for (pv::Vec2 p : profile) {
        // A ring of radius 0 would put the same point down once per segment, so a point on the
        // axis is added once.
        if (p.x == 0) {
            pts.emplace_back(0, p.y, 0);
            continue;
        }
        for (int s = 0; s < segments; ++s) {
            // The product is a float before the division, so s / segments is not cut to an
            // integer. The loop stops before a full turn, which would repeat the first point.
            float a = 6.2831853f * s / segments;
            pts.emplace_back(p.x * std::cos(a), p.y, p.x * std::sin(a));
        }
    }
    return pts;
}

// Rack positions: pin 0 at the front, rows of 1-2-3-4 along +z, 2.8 apart.
inline std::vector<pv::Vec3> rackPositions(pv::Vec3 front) {
    std::vector<pv::Vec3> out;
    const float spacing = 2.8f;
    // The factor is sqrt(3) / 2, the height of an equilateral triangle of side 1, so neighbours in
    // adjacent rows are also 2.8 apart. Row 2 has x = -2.8, 0, 2.8 at a depth of about 4.85.
    const float rowDepth = spacing * 0.8660254f;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= row; ++i)
            out.push_back(front + pv::Vec3((i - row * 0.5f) * spacing, 0, row * rowDepth));
    return out;
}

// Builds scenes in the engine held by f. The helpers return references to nodes and bodies of that
// scene, so they must not be used after the node is destroyed or the fixture is gone. The members
// are public so that a test can also create a fixture as a local object and call them on it.
class PhysicsTest : public ::testing::Test {
public:
    pv::Scene& scene() { return f.scene(); }
    pv::PhysicsWorld& world() { return scene().system<pv::PhysicsWorld>(); }

    pv::Node& createFloor(pv::Vec3 size = {40, 1, 200}, float topY = 0) {
        pv::Node& n = scene().createNode("floor");
        // topY is the height of the upper face, so the centre goes half a thickness below it. By
        // default the floor runs from z = -20 to 180, leaving room behind a ball that starts at 0.
        n.setPosition({0, topY - size.y * 0.5f, size.z * 0.5f - 20});
        n.addComponent<pv::BoxCollider>().setSize(size);
        return n;
    }
    // Adds a collider without a RigidBody; a test that wants a moving box adds the body itself.
    pv::Node& createBox(const std::string& name, pv::Vec3 pos, pv::Vec3 size, bool trigger = false) {
        pv::Node& n = scene().createNode(name);
        n.setPosition(pos);
        auto& b = n.addComponent<pv::BoxCollider>();
        b.setSize(size);
        b.setTrigger(trigger);
        return n;
    }
    pv::RigidBody& createBall(const std::string& name, pv::Vec3 pos, float radius = 1, float mass = 6.5f) {
        pv::Node& n = scene().createNode(name);
        n.setPosition(pos);
        auto& s = n.addComponent<pv::SphereCollider>();
        s.setRadius(radius);
        s.setFriction(0.3f);
        auto& rb = n.addComponent<pv::RigidBody>();
        rb.setMass(mass);
        rb.setContinuousCollision(true);
        return rb;
    }
    // base is the foot of the pin, not its middle, since the profile starts at height 0.
    pv::RigidBody& createPin(int index, pv::Vec3 base) {
        pv::Node& n = scene().createNode("pin" + std::to_string(index));
        n.setTag("pinTag");
        n.setPosition(base);
        auto& hull = n.addComponent<pv::MeshCollider>();
        hull.setPoints(lathePoints(pinProfile()));
        hull.setFriction(0.4f);
        auto& rb = n.addComponent<pv::RigidBody>();
        rb.setMass(1.5f);
        // Measured from the foot in the node's own space, and set explicitly in place of the
        // hull's own centroid.
        rb.setCenterOfMass({0, 1.3f, 0});
        return rb;
    }
    std::vector<pv::RigidBody*> createRack(pv::Vec3 front) {
        std::vector<pv::RigidBody*> pins;
        auto at = rackPositions(front);
        // Ten is 1 + 2 + 3 + 4, the number of spots rackPositions returns, and index i is both the
        // pin's name and its spot.
        for (int i = 0; i < 10; ++i)
            pins.push_back(&createPin(i, at[i]));
        return pins;
    }
    // Simulated time through the engine's frames (two physics steps per 1/60 s frame).
    void simulate(float seconds) { f.simulate(seconds); }
    // Steps the world directly, outside the frame loop that simulate() uses, so a test gets
    // exactly n steps.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            world().fixedStep(f.engine.time().fixedDeltaTime);
    }

    EngineFixture f;
};

} // namespace pvtest
