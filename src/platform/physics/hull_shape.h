// The shape of a MeshCollider: Bullet's convex hull with a faster support search, the inner loop
// of every contact test against a hull (a pin's 46 points are asked for a few dozen times per
// pair and step, each time in a direction close to the last). On a large hull the search climbs
// the hull's corners from the last answer to a neighbour that lies farther along the direction until none
// does: on a convex hull that corner is the farthest. The answer is the same point Bullet's own
// search gives, ties included (the first of equally far points), so simulations do not change:
// where a neighbour of the corner reached is about as far (a tie, or a stretch too flat to trust),
// and when the climb cannot be made (no hull, a direction that is not finite), the full search
// answers; points that are not corners of the hull are always looked at. For that search the
// points are also kept four by four, x, y and z apart, and searched four at a time.
#pragma once

#include "platform/physics/physics_object.h"

#include <vector>

namespace pv {

class HullShape final : public PaddedShape<btConvexHullShape> {
public:
    // Hulls of at least this many points are searched by the climb (bench_physics_step's
    // BM_HullSupport: even at 48 points, twice as fast at 128, four times at 512).
    static constexpr int kClimbFromPoints = 64;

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
    std::vector<float> xyz_;    // the points, x y z after each other
    mutable int last_ = -1;     // the last answer, a corner
    float radiusTolerance_ = 0; // a hair of the hull's size (see climb)
};

} // namespace pv
