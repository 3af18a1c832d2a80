// Primitive collider shapes, their checks and volumes.
#include "platform/physics/shape_colliders.h"

#include "platform/core/log.h"
#include "platform/physics/physics_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace pv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::string num(float v) {
    return numberToText(v);
}

// A mirrored node has negative scale components; sizes need only their magnitude.
Vec3 absScale(Vec3 s) {
    return glm::abs(s);
}

// Bullet keeps box and cylinder margins inside the shape, rounding its edges; small shapes get a
// smaller margin. Triggers only ever meet a distance test, which needs no margin, so they keep
// their sharp edges.
float innerMargin(float smallestHalf, bool trigger) {
    // The cap takes over at a half size of 0.16: a half of 0.08 gets a margin of 0.02, a half of 1
    // gets 0.04.
    return trigger ? 0.0f : std::min(0.04f, smallestHalf * 0.25f);
}

} // namespace

// --- sphere -------------------------------------------------------------------------------------

void SphereCollider::bind(TypeBuilder<SphereCollider>& t) {
    bindCommon(t);
    t.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

Result<void> SphereCollider::checkShape() const {
    if (!(radius_ > 0) || !std::isfinite(radius_))
        return makeError("radius must be greater than 0 (got " + num(radius_) + ")");
    return {};
}

Result<BuiltShape> SphereCollider::buildShape(Vec3 scale) const {
    Vec3 s = absScale(scale);
    // With radius 0.5 and scale (1, 2, -3) the sphere gets a radius of 1.5. It loses its size only
    // when all three components are 0.
    float r = radius_ * std::max({s.x, s.y, s.z});
    if (!(r > 0)) return makeError("the node's scale leaves the sphere no size");
    BuiltShape b;
    b.shape = std::make_unique<PaddedShape<btSphereShape>>(r);
    b.volume = 4.0f / 3.0f * kPi * r * r * r;
    return b;
}

// --- box ----------------------------------------------------------------------------------------

void BoxCollider::bind(TypeBuilder<BoxCollider>& t) {
    bindCommon(t);
    t.field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    changed();
}

Result<void> BoxCollider::checkShape() const {
    // One test of the sum covers the three axes: they are all positive by then, so an infinity
    // cannot be cancelled out.
    if (!(size_.x > 0 && size_.y > 0 && size_.z > 0) || !std::isfinite(size_.x + size_.y + size_.z))
        return makeError("size must be greater than 0 on every axis (got " + num(size_.x) + ", " +
                         num(size_.y) + ", " + num(size_.z) + ")");
    return {};
}

Result<BuiltShape> BoxCollider::buildShape(Vec3 scale) const {
    Vec3 half = size_ * absScale(scale) * 0.5f;
    // checkShape() sees only the unscaled size, so the scaled one is tested here; a single
    // flattened axis is enough to refuse the box.
    if (!(half.x > 0 && half.y > 0 && half.z > 0))
        return makeError("the node's scale leaves the box no size");
    BuiltShape b;
    auto box = std::make_unique<PaddedShape<btBoxShape>>(toBt(half));
    // btBoxShape adjusts its inner dimensions when the margin changes, so the outer size stays the
    // same.
    box->setMargin(innerMargin(std::min({half.x, half.y, half.z}), isTrigger()));
    b.shape = std::move(box);
    b.volume = 8 * half.x * half.y * half.z;
    return b;
}

// --- capsule and cylinder -----------------------------------------------------------------------

void AxialCollider::setRadius(float r) {
    radius_ = r;
    changed();
}

void AxialCollider::setHeight(float h) {
    height_ = h;
    changed();
}

void AxialCollider::setDirection(int axis) {
    direction_ = axis;
    changed();
}

Result<void> AxialCollider::checkShape() const {
    if (!(radius_ > 0) || !std::isfinite(radius_))
        return makeError("radius must be greater than 0 (got " + num(radius_) + ")");
    if (!(height_ > 0) || !std::isfinite(height_))
        return makeError("height must be greater than 0 (got " + num(height_) + ")");
    // direction_ is used as a vector index in scaled() and in the cylinder's buildShape(), so it
    // must stay within 0 to 2.
    if (direction_ < 0 || direction_ > 2)
        return makeError("direction must be 0 (x), 1 (y) or 2 (z) (got " + std::to_string(direction_) + ")");
    return {};
}

void AxialCollider::scaled(Vec3 scale, float& radius, float& height) const {
    Vec3 s = absScale(scale);
    float along = s[direction_];
    // The modulo picks the two other axes. For direction 1 and scale (2, 3, 1), along is 3 and
    // across is 2, so radius 0.5 and height 2 become 1 and 6.
    float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    radius = radius_ * across;
    height = height_ * along;
}

Result<BuiltShape> CapsuleCollider::buildShape(Vec3 scale) const {
    float r, h;
    scaled(scale, r, h);
    if (!(r > 0 && h > 0)) return makeError("the node's scale leaves the capsule no size");
    // A capsule shorter than its two caps is a sphere.
    float straight = std::max(0.0f, h - 2 * r);
    BuiltShape b;
    // Bullet has one class per axis, the plain one standing along y, and takes the length between
    // the caps, not the full height.
    if (direction_ == 0)
        b.shape = std::make_unique<PaddedShape<btCapsuleShapeX>>(r, straight);
    else if (direction_ == 2)
        b.shape = std::make_unique<PaddedShape<btCapsuleShapeZ>>(r, straight);
    else
        b.shape = std::make_unique<PaddedShape<btCapsuleShape>>(r, straight);
    // Cylinder part plus the two caps as one sphere. Radius 0.5 and height 2 leave a straight part
    // of 1 and a volume of about 1.31; with no straight part it is the sphere's volume.
    b.volume = kPi * r * r * (straight + 4.0f / 3.0f * r);
    return b;
}

Result<BuiltShape> CylinderCollider::buildShape(Vec3 scale) const {
    float r, h;
    scaled(scale, r, h);
    if (!(r > 0 && h > 0)) return makeError("the node's scale leaves the cylinder no size");
    btVector3 half(r, r, r);
    // Overwrites the entry along the axis: direction 0, radius 0.5 and height 2 give half extents
    // of (1, 0.5, 0.5).
    half[direction_] = h * 0.5f;
    BuiltShape b;
    std::unique_ptr<btCylinderShape> cyl;
    if (direction_ == 0)
        cyl = std::make_unique<PaddedShape<btCylinderShapeX>>(half);
    else if (direction_ == 2)
        cyl = std::make_unique<PaddedShape<btCylinderShapeZ>>(half);
    else
        cyl = std::make_unique<PaddedShape<btCylinderShape>>(half);
    // A flat disc is limited by its thickness: radius 1 and height 0.1 give a margin of 0.0125.
    cyl->setMargin(innerMargin(std::min(r, h * 0.5f), isTrigger()));
    b.shape = std::move(cyl);
    b.volume = kPi * r * r * h;
    return b;
}

} // namespace pv
