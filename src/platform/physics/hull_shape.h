// The shape of a MeshCollider: Bullet's convex hull with a faster support search, the inner loop
// of every contact test against a hull (a pin's 46 points are walked a few dozen times per pair
// and step). The points are kept four by four, x, y and z apart, and searched four at a time. The
// answer is the same point Bullet's own search gives, ties included (the first of equally far
// points), so simulations do not change.
#pragma once

#include "platform/physics/physics_object.h"

#include <vector>

namespace pv {

class HullShape final : public PaddedShape<btConvexHullShape> {
public:
    HullShape();
    // Lays the points out for the search; call after the last addPoint.
    void finish();

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& dir) const override;

private:
    // Index of the point farthest along dir (the first of equal ones); 0 when none is finite.
    int farthest(const btVector3& dir) const;

    std::vector<float> blocks_; // per four points: four x, four y, four z
    int laidOut_ = -1;          // points in blocks_
};

} // namespace pv
