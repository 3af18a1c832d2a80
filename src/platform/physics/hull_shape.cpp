#include "platform/physics/hull_shape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pv {

HullShape::HullShape() {
    // Bullet answers support queries for its own hull type inline; any other convex type is
    // asked through the virtual call below. Collision pairs are chosen the same way for both.
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
}

void HullShape::finish() {
    const int n = getNumPoints();
    laidOut_ = n;
    const int padded = (n + 3) / 4 * 4;
    blocks_.assign(static_cast<size_t>(padded) * 3, 0.0f);
    for (int i = 0; i < padded; ++i) {
        // The last block is filled up with the first point: it can only tie with itself.
        const btVector3& p = getUnscaledPoints()[i < n ? i : 0];
        float* block = &blocks_[static_cast<size_t>(i / 4) * 12];
        block[i % 4] = p.x();
        block[4 + i % 4] = p.y();
        block[8 + i % 4] = p.z();
    }
    buildAdjacency();
}

void HullShape::buildAdjacency() {
    const int n = getNumPoints();
    adjacencyStart_.clear();
    adjacency_.clear();
    loose_.clear();
    xyz_.clear();
    last_ = -1;
    for (int i = 0; i < n; ++i) {
        const btVector3& p = getUnscaledPoints()[i];
        xyz_.insert(xyz_.end(), {p.x(), p.y(), p.z()});
    }
    if (n < 4) return;
    btConvexHullComputer hull;
    if (hull.compute(xyz_.data(), 3 * sizeof(float), n, 0, 0) < 0 || hull.vertices.size() < 4) return;
    // Hull vertex -> point index; points no vertex stands for are loose.
    std::vector<int> pointOf(static_cast<size_t>(hull.vertices.size()));
    std::vector<bool> corner(static_cast<size_t>(n), false);
    for (int v = 0; v < hull.vertices.size(); ++v) {
        const int i = hull.original_vertex_index[v];
        if (i < 0 || i >= n) return;
        pointOf[static_cast<size_t>(v)] = i;
        corner[static_cast<size_t>(i)] = true;
    }
    std::vector<std::vector<int>> around(static_cast<size_t>(n));
    for (int e = 0; e < hull.edges.size(); ++e) {
        const int a = pointOf[static_cast<size_t>(hull.edges[e].getSourceVertex())];
        const int b = pointOf[static_cast<size_t>(hull.edges[e].getTargetVertex())];
        if (a != b) around[static_cast<size_t>(a)].push_back(b);
    }
    adjacencyStart_.push_back(0);
    for (int i = 0; i < n; ++i) {
        if (!corner[static_cast<size_t>(i)]) loose_.push_back(i);
        if (corner[static_cast<size_t>(i)] && last_ < 0) last_ = i;
        adjacency_.insert(adjacency_.end(), around[static_cast<size_t>(i)].begin(),
                          around[static_cast<size_t>(i)].end());
        adjacencyStart_.push_back(static_cast<int>(adjacency_.size()));
    }
    float radius = 0;
    for (int i = 0; i < n; ++i)
        radius = std::max(radius, getUnscaledPoints()[i].length());
    radiusTolerance_ = 1e-5f * radius;
}

float HullShape::dot(int i, const btVector3& v) const {
    // The same arithmetic as the full search: (x*vx + y*vy) + z*vz.
    const float* p = &xyz_[static_cast<size_t>(i) * 3];
    return (p[0] * v.x() + p[1] * v.y()) + p[2] * v.z();
}

int HullShape::climb(const btVector3& v) const {
    if (!canClimb() || !std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
        return farthest(v);
    auto neighbours = [&](int c) {
        const int* p = adjacency_.data();
        return std::pair{p + adjacencyStart_[static_cast<size_t>(c)],
                         p + adjacencyStart_[static_cast<size_t>(c) + 1]};
    };
    // Within this of the farthest a corner may still be the answer: the hull's edges come from
    // Bullet's hull builder, which rounds the points to a grid, so across a nearly flat stretch a
    // corner can look farthest among its neighbours by a hair while another lies farther still.
    const float near = radiusTolerance_ * (std::fabs(v.x()) + std::fabs(v.y()) + std::fabs(v.z()));
    int at = last_;
    float best = dot(at, v);
    bool close = false;
    for (bool rose = true; rose;) {
        rose = close = false;
        auto [nb, end] = neighbours(at);
        for (; nb != end; ++nb) {
            const float d = dot(*nb, v);
            if (d > best) {
                best = d;
                at = *nb;
                rose = true;
            } else if (d >= best - near) {
                close = true;
            }
        }
    }
    last_ = at;
    // A neighbour about as far: an edge or a face square to the direction, or a stretch too flat
    // to trust the rounded edges across. The full search settles it, ties included.
    if (close) return farthest(v);
    int first = at;
    for (int i : loose_) {
        const float d = dot(i, v);
        if (d > best || (d == best && i < first)) {
            best = d;
            first = i;
        }
    }
    if (!std::isfinite(best)) return farthest(v);
    return first;
}

int HullShape::farthest(const btVector3& v) const {
#if defined(__SSE2__)
    // Same arithmetic as Bullet's search, (x*vx + y*vy) + z*vz, so the same dot products.
    const __m128 vx = _mm_set1_ps(v.x()), vy = _mm_set1_ps(v.y()), vz = _mm_set1_ps(v.z());
    const size_t blocks = blocks_.size() / 12;
    auto dots = [&](size_t b) {
        const float* p = &blocks_[b * 12];
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(p), vx), _mm_mul_ps(_mm_loadu_ps(p + 4), vy)),
                          _mm_mul_ps(_mm_loadu_ps(p + 8), vz));
    };
    __m128 best = _mm_set1_ps(-FLT_MAX);
    for (size_t b = 0; b < blocks; ++b)
        best = _mm_max_ps(dots(b), best); // a NaN product keeps best, as Bullet's ">" does
    best = _mm_max_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(2, 3, 0, 1)));
    best = _mm_max_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(1, 0, 3, 2)));
    if (!(_mm_cvtss_f32(best) > -FLT_MAX)) return 0;
    for (size_t b = 0; b < blocks; ++b)
        if (int hit = _mm_movemask_ps(_mm_cmpeq_ps(dots(b), best)))
            return static_cast<int>(b * 4) + __builtin_ctz(static_cast<unsigned>(hit));
    return 0;
#else
    btScalar d;
    const long i = v.maxDot(getUnscaledPoints(), getNumPoints(), d);
    return i < 0 ? 0 : static_cast<int>(i);
#endif
}

btVector3 HullShape::localGetSupportingVertexWithoutMargin(const btVector3& dir) const {
    if (getNumPoints() == 0) return btVector3(0, 0, 0);
    if (laidOut_ != getNumPoints()) return btConvexHullShape::localGetSupportingVertexWithoutMargin(dir);
    const btVector3& s = getLocalScaling();
    // Up to a few dozen points the full search, four at a time, costs no more than the climb:
    // on a pin's 46 the climb took 44 % more instructions over a game, and no less time.
    const int i = getNumPoints() >= kClimbFromPoints ? climb(dir * s) : farthest(dir * s);
    return getUnscaledPoints()[i] * s;
}

} // namespace pv
