// Smoothing, triangle wave, Euler convention and the shared random generator.
#include "platform/base/math.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The smoothing formula written out step by step, to compare against.
float referenceDamp(float current, float target, float& vel, float smooth, float dt, float maxSpeed) {
    // The floor keeps the division below finite when smooth is zero or negative.
    smooth = std::max(0.0001f, smooth);
    float w = 2 / smooth, x = w * dt;
    // Approximates exp(-x) without calling exp. With smooth 0.2 and dt 1/60, w is 10, x is about
    // 0.167 and e about 0.847.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    // Speed is limited by shortening the gap: with maxSpeed 10 and smooth 0.5, a gap of 100 counts
    // as 5.
    float change = std::clamp(current - target, -maxSpeed * smooth, maxSpeed * smooth);
    float temp = (vel + w * change) * dt;
    vel = (vel - w * temp) * e;
    float result = (current - change) + (change + temp) * e;
    // Equal when a rising value has passed the target or a falling one has reached or passed it.
    // Clearing vel stops leftover speed from carrying the next step beyond the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        vel = 0;
    }
    return result;
}

TEST(DampTowards, FollowsTheVelocityRuleAndNeverOvershoots) {
    struct Case {
        float from, to, smooth, maxSpeed;
    };
    const Case cases[] = {
        {0, 1, 0.2f, INFINITY}, {1, 0, 0.15f, INFINITY}, {0, 100, 0.5f, 10}, {-5, 5, 0.3f, INFINITY}};
    for (const Case& c : cases) {
        // Each side is fed its own output and velocity, so a small difference in one step would
        // grow over the 300 steps instead of being hidden.
        float v = 0, rv = 0, x = c.from, rx = c.from;
        for (int i = 0; i < 300; ++i) {
            x = pv::dampTowards(x, c.to, v, c.smooth, 1.0f / 60, c.maxSpeed);
            rx = referenceDamp(rx, c.to, rv, c.smooth, 1.0f / 60, c.maxSpeed);
            ASSERT_FLOAT_EQ(x, rx) << "step " << i;
            ASSERT_FLOAT_EQ(v, rv);
            if (c.to > c.from)
                ASSERT_LE(x, c.to);
            else
                ASSERT_GE(x, c.to);
        }
    }
}

TEST(DampTowards, ZeroDeltaLeavesTheValue) {
    float v = 3;
    // With no time passed, value and velocity must both come back exactly, so the motion can go on
    // at speed 3.
    EXPECT_EQ(pv::dampTowards(0.25f, 1.0f, v, 0.2f, 0.0f), 0.25f);
    EXPECT_EQ(v, 3.0f);
}

TEST(DampTowards, MaxSpeedLimitsTheStep) {
    float v = 0;
    float x = 0;
    for (int i = 0; i < 60; ++i)
        x = pv::dampTowards(x, 1000.0f, v, 0.1f, 1.0f / 60, 10.0f);
    EXPECT_LE(x, 10.0f + 1e-3f); // at most 10 units in one second
    // The lower bound catches a value that hardly moves, which would pass the limit above.
    EXPECT_GT(x, 5.0f);
}

TEST(DampAngleTowards, TakesTheShorterWay) {
    float v = 0;
    float a = pv::dampAngleTowards(350.0f, 10.0f, v, 0.2f, 1.0f / 60);
    EXPECT_GT(a, 350.0f); // goes up through 360, not down through 180
    EXPECT_FLOAT_EQ(pv::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(pv::deltaAngle(10, 350), -20);
    // Half a turn is equally far both ways; the tie gives +180 from either side.
    EXPECT_FLOAT_EQ(pv::deltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(pv::deltaAngle(0, -180), 180);
}

TEST(PingPong, IsATriangleWave) {
    // Length 1 gives a period of 2: 1.5 is on the way down, 2.25 has started again, and -0.5 must
    // fold to a positive value.
    const std::pair<float, float> cases[] = {{0, 0}, {0.5f, 0.5f},   {1, 1},       {1.5f, 0.5f},
                                             {2, 0}, {2.25f, 0.25f}, {-0.5f, 0.5f}};
    for (auto [t, want] : cases)
        EXPECT_NEAR(pv::pingPong(t, 1.0f), want, 1e-6f) << "t=" << t;
}

TEST(Euler, AppliesZThenXThenY) {
    // z 90 turns +x to +y; then x 90 turns +y to +z; then y 90 turns +z to +x.
    pv::Quat q = pv::eulerToQuat({90, 90, 90});
    // The order shows in the result: x first would leave +x alone, and y would then turn it to -z.
    pv::Vec3 v = q * pv::Vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, 0, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-5f);
}

TEST(Euler, RoundTripsIntoZeroTo360) {
    const pv::Vec3 cases[] = {{10, 20, 30}, {-30, 45, 170}, {80, 350, 5}, {0, 180, 0}, {300, 0, 270}};
    for (pv::Vec3 e : cases) {
        pv::Vec3 back = pv::quatToEuler(pv::eulerToQuat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Angles may return as other numbers, 330 for -30, so the rotations are compared. A
        // quaternion and its negative are the same rotation, hence the absolute value.
        pv::Quat a = pv::eulerToQuat(e), b = pv::eulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(Random, RangesAndSeeds) {
    pv::Random r(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        int n = r.range(50, 70);
        ASSERT_GE(n, 50);
        ASSERT_LT(n, 70);
        // The integer range leaves out its upper end, so 69 is the highest draw; the float range
        // below may reach its end.
        sawLow |= n == 50;
        sawHigh |= n == 69;
        float f = r.range(-0.6f, 0.6f);
        ASSERT_GE(f, -0.6f);
        ASSERT_LE(f, 0.6f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.range(5, 5), 5);
    pv::Random a(7), b(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

} // namespace
