// The shape of a MeshCollider: Bullet's convex hull with a faster support search, the inner loop
// of every contact test against a hull (a pin's 46 points are asked for a few dozen times per
// pair and step, each time in a direction close to the last). On a large hull the search climbs
// the hull's corners from the last answer to a neighbour that lies farther along the direction until none
// does: on a convex hull that corner is the farthest. The answer is the same point Bullet's own
// search gives, ties included (the first of equally far points), so simulations do not change:
// where a neighbour of the corner reached is about as far (a tie, or a stretch too flat to trust),
// and when the climb cannot be made (no hull, a direction that is not finite), the full search
// answers; points that are not corners of the hull are always looked at. For that search the
// points are also kept four by four, x, y and z apart, and searched four at a time, or eight by
// eight in one pass where the processor has 256-bit vectors (AVX), which halves its cost on a pin.
#pragma once

#include "platform/physics/physics_object.h"

#include <memory>
#include <vector>

namespace pv {

class HullShape final : public PaddedShape<btConvexHullShape> {
public:
    // Hulls of at least this many points are searched by the climb (bench_physics_step's
    // BM_HullSupport: slower than the eight-wide search at 48 points, faster at 128, 2.6 times at 512).
    static constexpr int kClimbFromPoints = 64;

    HullShape();
    // Lays the points out for the search; call after the last addPoint.
    void finish();
    // The same, taking the layout another hull of the very same points has made (a pin set again,
    // or the rack's other pins); one of other points is not taken, and finish() lays them out.
    struct Layout;
    void finish(const std::shared_ptr<const Layout>& from);
    const std::shared_ptr<const Layout>& layout() const { return layout_; }

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& dir) const override;

    // Index of the point farthest along dir (the first of equal ones); 0 when none is finite.
    // The full search, and the climb from the last answer; both give the same index.
    int farthest(const btVector3& dir) const;
    int climb(const btVector3& dir) const;
    // The full search's two ways, four points at a time and eight (-1 where the processor has
    // no AVX); farthest() takes the eight-wide one where it can.
    int farthestByFour(const btVector3& dir) const;
    int farthestByEight(const btVector3& dir) const;
    static bool canSearchByEight();
    bool canClimb() const;
    // A point inside the hull (the mean of its points) and the box around its points, both
    // scaled, for quick overlap tests.
    btVector3 innerPoint() const;
    void pointBounds(btVector3& lo, btVector3& hi) const;

private:
    float dot(int i, const btVector3& v) const;
    bool laidOut() const;
    int scan(const btVector3& dir) const; // the full search, once laid out

    std::shared_ptr<const Layout> layout_;
    mutable int last_ = -1; // the last answer, a corner
};

} // namespace pv
