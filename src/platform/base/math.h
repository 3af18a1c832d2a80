// Vector types and the small maths helpers the game uses everywhere.
//
// Euler angles are in degrees and follow one convention throughout the engine: a rotation
// (x, y, z) turns a vector first about z, then about x, then about y (q = qy * qx * qz).
// Angles read back from a rotation lie in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace pv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

Quat eulerToQuat(Vec3 degrees);
Vec3 quatToEuler(Quat q);

// Critically damped smoothing toward target; updates velocity. dt = 0 leaves the value unchanged.
float dampTowards(float current, float target, float& velocity, float smoothTime, float dt,
                  float maxSpeed = std::numeric_limits<float>::infinity());
// The same on an angle in degrees, taking the shorter way round.
float dampAngleTowards(float current, float target, float& velocity, float smoothTime, float dt,
                       float maxSpeed = std::numeric_limits<float>::infinity());
// Shortest signed difference from a to b in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// Triangle wave between 0 and length.
float pingPong(float t, float length);
// t mod length in [0, length).
float repeat(float t, float length);

} // namespace pv
