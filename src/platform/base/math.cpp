/*
 * Converts rotations between Euler angles and quaternions, and wraps or eases floats. deltaAngle()
 * and pingPong() fold their input through repeat(), and dampAngleTowards() unwraps its target
 * before handing over to dampTowards(). No state stays here: the caller keeps velocity between
 * steps.
 */
#include "platform/base/math.h"

#include <algorithm>
#include <cmath>

namespace pv {

Quat eulerToQuat(Vec3 degrees) {
    Vec3 r = glm::radians(degrees);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
} // namespace

Vec3 quatToEuler(Quat q) {
    // R = Ry * Rx * Rz; element (row, col) is m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float r12 = m[2][1];
    float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    // Near the poles cos x approaches 0 and both atan2 arguments drown in rounding; 0.9999
    // switches about 0.8 degrees before them.
    if (std::abs(r12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

float dampTowards(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x): x = 1 gives 1 / 2.715, about 0.368.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // Pulls the target closer when the gap exceeds maxChange, which limits the speed.
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // A step past the real target, not the pulled-in one, lands on it and stops.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = 0.0f;
    }
    return result;
}

float repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    return std::clamp(r, 0.0f, std::nextafter(length, 0.0f));
}

float deltaAngle(float a, float b) {
    // From 350 to 10, -340 folds to 20; from 10 to 350, 340 becomes -20.
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float dampAngleTowards(float current, float target, float& velocity, float smoothTime, float dt,
                       float maxSpeed) {
    // 350 towards 10 aims at 370, so the result can leave [0, 360).
    target = current + deltaAngle(current, target);
    return dampTowards(current, target, velocity, smoothTime, dt, maxSpeed);
}

float pingPong(float t, float length) {
    // With length 3, t = 4 gives 3 - |4 - 3| = 2.
    return length - std::abs(repeat(t, 2.0f * length) - length);
}

} // namespace pv
