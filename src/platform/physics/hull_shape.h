// The shape of a MeshCollider: Bullet's convex hull with a faster support search, the inner loop
// of every contact test against a hull (a pin's 46 points are asked for a few dozen times per
// pair and step, each time in a direction close to the last). The search climbs the hull's
// corners from the last answer to a neighbour that lies farther along the direction until none
// does: on a convex hull that corner is the farthest. The answer is the same point Bullet's own
// search gives, ties included (the first of equally far points), so simulations do not change:
// corners as far as the one reached are walked for the first, and points that are not corners of
// the hull are always looked at. The points are also kept four by four, x, y and z apart, for a
// full search four at a time, used when the climb cannot be (no hull, a direction that is not
// finite).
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

    // Index of the point farthest along dir (the first of equal ones); 0 when none is finite.
    // The full search, and the climb from the last answer; both give the same index.
    int farthest(const btVector3& dir) const;
    int climb(const btVector3& dir) const;
    bool canClimb() const { return !adjacency_.empty(); }

private:
    void buildAdjacency();
    float dot(int i, const btVector3& v) const;

    std::vector<float> blocks_; // per four points: four x, four y, four z
    int laidOut_ = -1;          // points in blocks_
    // The hull's corners and their neighbours along its edges (corner i's are
    // adjacency_[adjacencyStart_[i] .. adjacencyStart_[i + 1]]); loose_ are the points that are
    // not corners (inside the hull, on a face or an edge, repeated).
    std::vector<int> adjacencyStart_, adjacency_, loose_;
    std::vector<float> xyz_;             // the points, x y z after each other
    mutable int last_ = -1;              // the last answer, a corner
    float radiusTolerance_ = 0;          // a hair of the hull's size (see climb)
    mutable std::vector<uint32_t> seen_; // corners walked in this search: those marked epoch_
    mutable std::vector<int> plateau_;
    mutable uint32_t epoch_ = 0;
};

} // namespace pv
