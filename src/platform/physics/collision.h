// What physics hands to game code: the contact report of onCollisionEnter, the result of a ray
// cast and the force modes of RigidBody::addForce.
#pragma once

#include "platform/base/math.h"

#include <cstdint>
#include <string>

namespace pv {

class Collider;
class Node;
class RigidBody;

// How a force or explosion is applied (the usual engine meanings).
enum class ForceMode {
    Force,          // newtons over the next step: dv = F / m * dt
    Impulse,        // at once: dv = F / m
    VelocityChange, // at once, mass ignored: dv = F
    Acceleration,   // over the next step, mass ignored: dv = F * dt
};

// First contact of two solid colliders, as seen by one side. Everything names the other side.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Node* node = nullptr;           // the other collider's node
    RigidBody* rigidBody = nullptr; // the other side's rigid body (null for static scenery)
    Vec3 point{0};                  // a contact point in world space
    Vec3 normal{0};                 // contact normal, pointing from the other side towards this one
    Vec3 relativeVelocity{0};       // this side's velocity minus the other's at the point, before the hit

    // The other collider's node tag ("pinTag").
    const std::string& tag() const;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Node* node = nullptr;           // the collider's node
    RigidBody* rigidBody = nullptr; // the rigid body the collider belongs to, if any
};

// Layers a ray cast sees by default: all but layer 2 (kept for things rays must ignore).
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

} // namespace pv
