// The primitive colliders. Sizes are in the node's local units and scale with the node; a
// sphere takes the largest scale component, capsules and cylinders the largest across their axis.
//   SphereCollider   radius
//   BoxCollider      size (full edge lengths)
//   CapsuleCollider  radius, height (end to end, caps included), direction (0 x, 1 y, 2 z)
//   CylinderCollider radius, height, direction
#pragma once

#include "platform/physics/collider.h"

namespace pv {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    static void bind(TypeBuilder<SphereCollider>& t);

protected:
    Result<void> checkShape() const override;
    Result<BuiltShape> buildShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    static void bind(TypeBuilder<BoxCollider>& t);

protected:
    Result<void> checkShape() const override;
    Result<BuiltShape> buildShape(Vec3 scale) const override;

private:
    Vec3 size_{1};
};

// Shared by capsules and cylinders: a radius, a length and an axis.
class AxialCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

protected:
    Result<void> checkShape() const override;
    template <class T>
    static void bindAxial(TypeBuilder<T>& t) {
        bindCommon(t);
        t.template field<float>("radius", &AxialCollider::radius_);
        t.template field<float>("height", &AxialCollider::height_);
        t.template field<int>("direction", &AxialCollider::direction_);
    }
    // Radius and height at the node's scale.
    void scaled(Vec3 scale, float& radius, float& height) const;

    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

class CapsuleCollider : public AxialCollider {
public:
    static void bind(TypeBuilder<CapsuleCollider>& t) { bindAxial(t); }

protected:
    Result<BuiltShape> buildShape(Vec3 scale) const override;
};

class CylinderCollider : public AxialCollider {
public:
    static void bind(TypeBuilder<CylinderCollider>& t) { bindAxial(t); }

protected:
    Result<BuiltShape> buildShape(Vec3 scale) const override;
};

} // namespace pv
