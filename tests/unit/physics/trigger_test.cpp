// Contact and trigger reports: once per pair, on both sides, in step with activation.
#include "physics_fixture.h"

namespace {

using pv::Vec3;
using Events = std::vector<std::string>;

// Each test starts with the ball 10 short of the gate's centre and touching nothing, and with both
// logs in place before the first step, so every event of a pair is caught from its start.
class Triggers : public pvtest::PhysicsTest {
protected:
    // A free-flying ball crossing a static trigger box at z = 10.
    void SetUp() override {
        gate = &createBox("gate", {0, 1, 10}, {6, 6, 2}, true);
        gateLog = &gate->addComponent<pvtest::EventLog>();
        ball = &createBall("ball", {0, 1, 0});
        // Without gravity and with no floor the ball keeps its height and speed, so its position
        // at any step can be worked out by hand; tests that need weight switch it back on.
        ball->setUseGravity(false);
        ballLog = &ball->node().addComponent<pvtest::EventLog>();
    }
    pv::Node* gate = nullptr;
    pv::RigidBody* ball = nullptr;
    pvtest::EventLog* gateLog = nullptr;
    pvtest::EventLog* ballLog = nullptr;
};

TEST_F(Triggers, PassingThroughGivesOneEnterAndOneExitOnBothSides) {
    ball->setVelocity({0, 0, 20});
    simulate(0.5f); // the ball's front reaches the gate at 0.4 s
    EXPECT_EQ(gateLog->events, (Events{"enter:ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter:gate"}));
    // The ball's back clears the gate's far face at z = 11 when its centre is at 12, which is 0.6
    // s at speed 20, so the exit falls within this second run.
    simulate(1);
    EXPECT_EQ(gateLog->events, (Events{"enter:ball", "exit:ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter:gate", "exit:gate"}));
    EXPECT_GT(ball->position().z, 13.0f) << "a trigger never stops anything";
}

// Distance from a point to a box centred at the origin with half extents h.
float distanceToBox(Vec3 p, Vec3 h) {
    // Per axis this is how far p lies beyond the half extent, cut off at zero, so a point inside
    // gives 0 and not a depth. For h = (3, 3, 1), the point (4, 0, 2) is over by (1, 0, 1), a
    // distance of about 1.41.
    return glm::length(glm::max(glm::abs(p) - h, Vec3(0)));
}

// Enter and exit come in the very step in which the ball starts and stops overlapping the gate,
// on the ball's path past a face, an edge and a corner, and through a turned gate.
TEST_F(Triggers, EnterAndExitComeInTheStepTheShapesStartAndStopOverlapping) {
    struct Case {
        const char* name;
        Vec3 start, velocity;
        float gateTurn; // degrees about y
    };
    const Case cases[] = {
        {"face", {0, 1, 0}, {0, 0, 23}, 0},
        {"edge", {-9, 1, 1}, {17, 0, 17}, 0},
        {"corner", {-9, -4.4f, 1.6f}, {19, 11, 17}, 0},
        {"turned gate", {1.1f, 0.6f, 0}, {0, 0, 21}, 30},
    };
    const float dt = f.engine.time().fixedDeltaTime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate->setRotation(pv::eulerToQuat({0, c.gateTurn, 0}));
        ball->node().setPosition(c.start);
        ball->setVelocity(c.velocity);
        // This step already moves the ball once, so after step n of the loop below it has moved n
        // + 1 times. Clearing the log afterwards drops what earlier cases left in it.
        step();
        gateLog->events.clear();
        // Turning the offset from the gate's centre back by the gate's rotation gives it in the
        // gate's own axes, which is what distanceToBox needs for the turned gate.
        const pv::Quat toGate = glm::inverse(gate->rotation());
        bool inside = false;
        int enters = 0, exits = 0;
        for (int n = 1; n < 240; ++n) {
            step();
            const Vec3 centre = c.start + c.velocity * (dt * static_cast<float>(n + 1));
            // The expected overlap is worked out from the ideal path, so the body has to be on
            // that path; a trigger that slowed or deflected the ball would show up here.
            ASSERT_NEAR(glm::distance(ball->position(), centre), 0.0f, 1e-3f);
            // The box's halves are (3, 3, 1), and the ball's radius is taken off the distance. On
            // the face path with the ball at z = 8.5, the offset is -1.5, the distance 0.5 and the
            // gap -0.5: overlapping.
            const float gap = distanceToBox(toGate * (centre - gate->position()), {3, 3, 1}) - 1.0f;
            // At a gap this close to zero the right answer would hang on rounding, so a path that
            // comes so near to just touching after a step is refused as a bad case.
            ASSERT_GT(std::abs(gap), 1e-3f) << "the path grazes the gate at step " << n;
            const bool now = gap < 0;
            const int e = gateLog->count("enter:ball"), x = gateLog->count("exit:ball");
            // The count may rise only in the step where the computed state changes. Carrying on
            // from the observed counts, not the expected ones, keeps one late event from failing
            // all the steps after it.
            EXPECT_EQ(e, enters + (now && !inside ? 1 : 0)) << "step " << n << ", gap " << gap;
            EXPECT_EQ(x, exits + (!now && inside ? 1 : 0)) << "step " << n << ", gap " << gap;
            enters = e;
            exits = x;
            inside = now;
        }
        // If the ball never reached the gate, the checks in the loop would all pass with nothing
        // seen; the totals prove that it went in and came out.
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 1);
        // Switching the ball off and on drops its pairs, so the next case cannot inherit an
        // overlap from this one.
        ball->node().setActive(false);
        ball->node().setActive(true);
    }
}

TEST_F(Triggers, RestingInsideReportsOnce) {
    ball->node().setPosition({0, 1, 10});
    // With no gravity and no speed the ball stays at the gate's centre, so one overlap lasting
    // three seconds must still give a single enter and no exit.
    simulate(3);
    EXPECT_EQ(gateLog->events, (Events{"enter:ball"}));
    EXPECT_EQ(ballLog->events, (Events{"enter:gate"}));
}

TEST_F(Triggers, SleepingBodyOnFloorInsideTriggerReportsOnce) {
    createFloor();
    ball->setUseGravity(true);
    // The ball drops a little and comes to rest on the floor, still within the gate, which spans y
    // from -2 to 4. Falling asleep there must neither end the overlap nor begin it again.
    ball->node().setPosition({0, 1.5f, 10});
    simulate(6);
    EXPECT_TRUE(ball->isSleeping());
    EXPECT_EQ(gateLog->events, (Events{"enter:ball"}));
}

TEST_F(Triggers, DeactivationInsideIsSilentAndReactivationEntersAfresh) {
    ball->node().setPosition({0, 1, 10});
    simulate(0.1f);
    ball->node().setActive(false);
    simulate(0.1f);
    EXPECT_EQ(gateLog->events, (Events{"enter:ball"})) << "deactivation reports no exit";
    // The ball comes back outside the gate: the overlap it had when switched off must not turn
    // into a late exit.
    ball->node().setPosition({0, 1, 50});
    ball->node().setActive(true);
    simulate(0.1f);
    EXPECT_EQ(gateLog->events, (Events{"enter:ball"}));
    ball->node().setActive(false);
    // Moved back in while inactive, it enters a second time with no exit between the two.
    ball->node().setPosition({0, 1, 10.5f});
    ball->node().setActive(true);
    simulate(0.1f);
    EXPECT_EQ(gateLog->events, (Events{"enter:ball", "enter:ball"}));
}

TEST_F(Triggers, TeleportOutReportsExitAtNextStep) {
    ball->node().setPosition({0, 1, 10});
    simulate(0.1f);
    ball->node().setPosition({0, 1, 40});
    step();
    EXPECT_EQ(gateLog->events, (Events{"enter:ball", "exit:ball"}));
}

TEST_F(Triggers, StaticSceneryInsideTriggerReportsNothing) {
    // The post lies wholly inside the gate, but neither of the two is given a rigid body, and such
    // a pair is not reported.
    createBox("post", {0, 1, 10}, {0.5f, 0.5f, 0.5f});
    simulate(0.5f);
    EXPECT_TRUE(gateLog->events.empty());
}

TEST_F(Triggers, ColliderOnChildReportsToBodyNodeToo) {
    // The fixture's ball is taken out, so that only the part can set off the gate.
    ball->node().setActive(false);
    pv::Node& holder = scene().createNode("holder");
    holder.setPosition({0, 1, -5});
    auto& rb = holder.addComponent<pv::RigidBody>();
    rb.setUseGravity(false);
    auto& holderLog = holder.addComponent<pvtest::EventLog>();
    pv::Node& part = scene().createNode("part", &holder);
    part.addComponent<pv::BoxCollider>();
    auto& partLog = part.addComponent<pvtest::EventLog>();
    rb.setVelocity({0, 0, 30});
    // At speed 30 the part's front meets the gate after 13.5 / 30 = 0.45 s and its back leaves
    // after 16.5 / 30 = 0.55 s, so both events fit in the run.
    simulate(0.8f);
    EXPECT_EQ(partLog.events, (Events{"enter:gate", "exit:gate"}));
    EXPECT_EQ(holderLog.events, (Events{"enter:gate", "exit:gate"}));
    // The gate names the node that holds the collider, not the parent that holds the body.
    EXPECT_EQ(gateLog->count("enter:part"), 1);
}

TEST_F(Triggers, CollisionEnterOncePerPairWithOtherSideDetails) {
    createFloor();
    pv::Node& pin = createBox("pin3", {0, 1, 20}, {1, 2, 1});
    pin.setTag("pinTag");
    pin.addComponent<pv::RigidBody>().setMass(1.5f);
    auto& pinLog = pin.addComponent<pvtest::EventLog>();
    gate->setActive(false);
    ball->setUseGravity(true);
    // The ball and the pin settle on the floor first; the logs are then cleared, so that contacts
    // made while settling are not counted.
    simulate(0.5f);
    ballLog->events.clear();
    ballLog->hits.clear();
    ball->setVelocity({0, 0, 20});
    simulate(1.5f);
    EXPECT_EQ(ballLog->count("hit:pin3"), 1);
    EXPECT_EQ(pinLog.count("hit:ball"), 1);
    EXPECT_EQ(ballLog->count("hit:floor"), 0) << "resting on the floor since before: no new contact";
    auto hit = std::find_if(ballLog->hits.begin(), ballLog->hits.end(),
                            [](auto& h) { return h.node->name() == "pin3"; });
    ASSERT_NE(hit, ballLog->hits.end());
    EXPECT_EQ(hit->tag(), "pinTag");
    EXPECT_EQ(hit->rigidBody, pin.getComponent<pv::RigidBody>());
    EXPECT_LT(hit->normal.z, -0.9f) << "normal points from the pin back to the ball";
    EXPECT_GT(hit->relativeVelocity.z, 15.0f);
    // The pin is 1 deep and centred at z = 20, so its near face is at 19.5.
    EXPECT_NEAR(hit->point.z, 19.5f, 0.15f);
}

// A pin against a box volume (the game's fall volumes cover only a standing pin's head):
// inside or not, upright and lying, for a volume straight and turned, and moving out reports the
// exit at the next step.
TEST_F(Triggers, APinIsInsideAVolumeExactlyWhenTheyOverlap) {
    // The fixture's ball stands at (0, 1, 0), right where the pins are placed.
    ball->node().setActive(false);
    struct Case {
        const char* name;
        Vec3 volumeAt, volumeSize;
        float volumeTurn; // degrees about y
        float pinRoll;    // degrees about z: -90 lays the pin along +x
        bool inside;
    };
    // The last case depends on the turn: turned by 90 degrees the wall fills only z from 0.4 to
    // 0.5 and misses the head, while unturned its long side would run along z from -1.05 to 1.95
    // and cut through it.
    const Case cases[] = {
        {"head in the volume", {0, 3.2f, 0}, {1.2f, 2, 1.2f}, 0, 0, true},
        {"volume just above the head", {0, 4.8f, 0}, {1.2f, 2, 1.2f}, 0, 0, false},
        {"lying, head in a turned volume", {3.0f, 0, 0}, {1.2f, 1.2f, 1.2f}, 45, -90, true},
        {"lying, volume just above", {1.75f, 1.2f, 0}, {3, 1, 1.2f}, 0, -90, false},
        {"beside the neck", {1.0f, 2.5f, 0}, {1, 1, 1}, 0, 0, false},
        {"the belly through a thin wall", {0.3f, 1, 0}, {0.1f, 3, 3}, 30, 0, true},
        {"the head beside a thin wall turned across", {0, 3.2f, 0.45f}, {0.1f, 1, 3}, 90, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier volumes and pins are only switched off, not destroyed, so the number keeps the
        // names in the logs apart.
        pv::Node& volume = createBox("volume" + std::to_string(n), c.volumeAt, c.volumeSize, true);
        volume.setRotation(pv::eulerToQuat({0, c.volumeTurn, 0}));
        auto& log = volume.addComponent<pvtest::EventLog>();
        pv::RigidBody& pin = createPin(n, {0, 0, 0});
        pin.setUseGravity(false);
        pin.node().setRotation(pv::eulerToQuat({0, 0, c.pinRoll}));
        step();
        EXPECT_EQ(log.count("enter:pin" + std::to_string(n)), c.inside ? 1 : 0);
        // Far from the volume and past the fixture's gate; an exit is due only where there was an
        // enter.
        pin.node().setPosition({0, 0, 20});
        step();
        EXPECT_EQ(log.count("exit:pin" + std::to_string(n)), c.inside ? 1 : 0);
        volume.setActive(false);
        pin.node().setActive(false);
        ++n;
    }
}

} // namespace
