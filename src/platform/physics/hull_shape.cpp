#include "platform/physics/hull_shape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PV_HULL_BY_EIGHT 1
#endif

namespace pv {

namespace {

// Lays the points out block by block, each block `width` x, then y, then z. The last block is
// filled up with the first point: it can only tie with itself, and the search takes the lower index.
void layOut(const btConvexHullShape& shape, int width, std::vector<float>& out) {
    const int n = shape.getNumPoints();
    const int padded = (n + width - 1) / width * width;
    out.assign(static_cast<size_t>(padded) * 3, 0.0f);
    for (int i = 0; i < padded; ++i) {
        const btVector3& p = shape.getUnscaledPoints()[i < n ? i : 0];
        float* block = &out[static_cast<size_t>(i / width) * 3 * width];
        block[i % width] = p.x();
        block[width + i % width] = p.y();
        block[2 * width + i % width] = p.z();
    }
}

} // namespace

bool HullShape::canSearchByEight() {
#if PV_HULL_BY_EIGHT
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
#else
    return false;
#endif
}

HullShape::HullShape() {
    // Bullet answers support queries for its own hull type inline; any other convex type is
    // asked through the virtual call below. Collision pairs are chosen the same way for both.
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
}

// What the searches need of the points, made once per set of points.
struct HullShape::Layout {
    std::vector<float> blocks;     // per four points: four x, four y, four z
    std::vector<float> wideBlocks; // per eight points: eight x, eight y, eight z (with AVX only)
    // The hull's corners and their neighbours along its edges (corner i's are
    // adjacency[adjacencyStart[i] .. adjacencyStart[i + 1]]); loose are the points that are
    // not corners (inside the hull, on a face or an edge, repeated).
    std::vector<int> adjacencyStart, adjacency, loose;
    std::vector<float> xyz;             // the points, x y z after each other
    btVector3 mean{0, 0, 0};            // of the points
    btVector3 lo{0, 0, 0}, hi{0, 0, 0}; // the box around them
    int firstCorner = -1;               // where the first climb starts
    float radiusTolerance = 0;          // a hair of the hull's size (see climb)

    explicit Layout(const btConvexHullShape& shape);
    void buildAdjacency(const btConvexHullShape& shape);
};

HullShape::Layout::Layout(const btConvexHullShape& shape) {
    layOut(shape, 4, blocks);
    if (canSearchByEight()) layOut(shape, 8, wideBlocks);
    buildAdjacency(shape);
}

void HullShape::finish() {
    layout_ = std::make_shared<const Layout>(*this);
    last_ = layout_->firstCorner;
}

void HullShape::finish(const std::shared_ptr<const Layout>& from) {
    const int n = getNumPoints();
    bool same = from && from->xyz.size() == static_cast<size_t>(n) * 3;
    for (int i = 0; i < n && same; ++i) {
        const btVector3& p = getUnscaledPoints()[i];
        const float* q = &from->xyz[static_cast<size_t>(i) * 3];
        same = p.x() == q[0] && p.y() == q[1] && p.z() == q[2];
    }
    if (!same) return finish();
    layout_ = from;
    last_ = layout_->firstCorner;
}

bool HullShape::laidOut() const {
    return layout_ && layout_->xyz.size() == static_cast<size_t>(getNumPoints()) * 3;
}

btVector3 HullShape::innerPoint() const {
    if (!laidOut()) return btVector3(0, 0, 0);
    return layout_->mean * getLocalScaling();
}

void HullShape::pointBounds(btVector3& lo, btVector3& hi) const {
    if (!laidOut()) {
        lo = hi = btVector3(0, 0, 0);
        return;
    }
    const btVector3 a = layout_->lo * getLocalScaling(), b = layout_->hi * getLocalScaling();
    lo = a; // a negative scale turns the box over
    lo.setMin(b);
    hi = a;
    hi.setMax(b);
}

bool HullShape::canClimb() const {
    return laidOut() && !layout_->adjacency.empty();
}

void HullShape::Layout::buildAdjacency(const btConvexHullShape& shape) {
    const int n = shape.getNumPoints();
    for (int i = 0; i < n; ++i) {
        const btVector3& p = shape.getUnscaledPoints()[i];
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
        mean += p;
        if (i == 0) lo = hi = p;
        lo.setMin(p);
        hi.setMax(p);
    }
    if (n > 0) mean /= static_cast<btScalar>(n);
    if (n < 4) return;
    btConvexHullComputer hull;
    if (hull.compute(xyz.data(), 3 * sizeof(float), n, 0, 0) < 0 || hull.vertices.size() < 4) return;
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
    adjacencyStart.push_back(0);
    for (int i = 0; i < n; ++i) {
        if (!corner[static_cast<size_t>(i)]) loose.push_back(i);
        if (corner[static_cast<size_t>(i)] && firstCorner < 0) firstCorner = i;
        adjacency.insert(adjacency.end(), around[static_cast<size_t>(i)].begin(),
                         around[static_cast<size_t>(i)].end());
        adjacencyStart.push_back(static_cast<int>(adjacency.size()));
    }
    float radius = 0;
    for (int i = 0; i < n; ++i)
        radius = std::max(radius, shape.getUnscaledPoints()[i].length());
    radiusTolerance = 1e-5f * radius;
}

float HullShape::dot(int i, const btVector3& v) const {
    // The same arithmetic as the full search: (x*vx + y*vy) + z*vz.
    const float* p = &layout_->xyz[static_cast<size_t>(i) * 3];
    return (p[0] * v.x() + p[1] * v.y()) + p[2] * v.z();
}

int HullShape::climb(const btVector3& v) const {
    if (!canClimb() || !std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.z()))
        return farthest(v);
    auto neighbours = [&](int c) {
        const int* p = layout_->adjacency.data();
        return std::pair{p + layout_->adjacencyStart[static_cast<size_t>(c)],
                         p + layout_->adjacencyStart[static_cast<size_t>(c) + 1]};
    };
    // Within this of the farthest a corner may still be the answer: the hull's edges come from
    // Bullet's hull builder, which rounds the points to a grid, so across a nearly flat stretch a
    // corner can look farthest among its neighbours by a hair while another lies farther still.
    const float near = layout_->radiusTolerance * (std::fabs(v.x()) + std::fabs(v.y()) + std::fabs(v.z()));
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
    for (int i : layout_->loose) {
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
    return laidOut() ? scan(v) : 0;
}

#if PV_HULL_BY_EIGHT
namespace {
// One pass over eight points at a time: each lane keeps its farthest point so far and that
// point's index (indices as floats, exact far beyond any hull's size). A lane takes a point only
// when it lies strictly farther, so it keeps the first of equal ones, and a NaN product never wins.
__attribute__((target("avx"))) int searchByEight(const float* blocks, size_t count, const btVector3& v) {
    const __m256 vx = _mm256_set1_ps(v.x()), vy = _mm256_set1_ps(v.y()), vz = _mm256_set1_ps(v.z());
    __m256 best = _mm256_set1_ps(-FLT_MAX), at = _mm256_setzero_ps();
    __m256 index = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 step = _mm256_set1_ps(8);
    for (size_t b = 0; b < count; ++b) {
        const float* p = blocks + b * 24;
        // Same arithmetic as Bullet's search, (x*vx + y*vy) + z*vz, so the same dot products.
        const __m256 d = _mm256_add_ps(
            _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(p), vx), _mm256_mul_ps(_mm256_loadu_ps(p + 8), vy)),
            _mm256_mul_ps(_mm256_loadu_ps(p + 16), vz));
        // (Masks, not blends: GCC turns a blend on a comparison into scalar code.)
        const __m256 farther = _mm256_cmp_ps(d, best, _CMP_GT_OQ);
        best = _mm256_max_ps(d, best); // the same as taking d where farther: max keeps best on a NaN
        at = _mm256_or_ps(_mm256_and_ps(farther, index), _mm256_andnot_ps(farther, at));
        index = _mm256_add_ps(index, step);
    }
    // The farthest over the lanes, then the lowest index among the lanes that reach it.
    __m128 most = _mm_max_ps(_mm256_castps256_ps128(best), _mm256_extractf128_ps(best, 1));
    most = _mm_max_ps(most, _mm_shuffle_ps(most, most, _MM_SHUFFLE(2, 3, 0, 1)));
    most = _mm_max_ps(most, _mm_shuffle_ps(most, most, _MM_SHUFFLE(1, 0, 3, 2)));
    if (!(_mm_cvtss_f32(most) > -FLT_MAX)) return 0;
    const __m256 reach = _mm256_cmp_ps(best, _mm256_set1_ps(_mm_cvtss_f32(most)), _CMP_EQ_OQ);
    const __m256 first =
        _mm256_or_ps(_mm256_and_ps(reach, at), _mm256_andnot_ps(reach, _mm256_set1_ps(FLT_MAX)));
    __m128 low = _mm_min_ps(_mm256_castps256_ps128(first), _mm256_extractf128_ps(first, 1));
    low = _mm_min_ps(low, _mm_shuffle_ps(low, low, _MM_SHUFFLE(2, 3, 0, 1)));
    low = _mm_min_ps(low, _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 0, 3, 2)));
    return static_cast<int>(_mm_cvtss_f32(low));
}
} // namespace
#endif

int HullShape::farthestByEight(const btVector3& v) const {
#if PV_HULL_BY_EIGHT
    if (!laidOut() || layout_->wideBlocks.empty()) return -1;
    return searchByEight(layout_->wideBlocks.data(), layout_->wideBlocks.size() / 24, v);
#else
    (void)v;
    return -1;
#endif
}

namespace {
int searchByFour(const btConvexHullShape& shape, const std::vector<float>& blocks4, const btVector3& v) {
#if defined(__SSE2__)
    (void)shape;
    // Same arithmetic as Bullet's search, (x*vx + y*vy) + z*vz, so the same dot products.
    const __m128 vx = _mm_set1_ps(v.x()), vy = _mm_set1_ps(v.y()), vz = _mm_set1_ps(v.z());
    const size_t blocks = blocks4.size() / 12;
    auto dots = [&](size_t b) {
        const float* p = &blocks4[b * 12];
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
    const long i = v.maxDot(shape.getUnscaledPoints(), shape.getNumPoints(), d);
    (void)blocks4;
    return i < 0 ? 0 : static_cast<int>(i);
#endif
}
} // namespace

int HullShape::farthestByFour(const btVector3& v) const {
    return laidOut() ? searchByFour(*this, layout_->blocks, v) : 0;
}

int HullShape::scan(const btVector3& v) const {
#if PV_HULL_BY_EIGHT
    if (!layout_->wideBlocks.empty())
        return searchByEight(layout_->wideBlocks.data(), layout_->wideBlocks.size() / 24, v);
#endif
    return searchByFour(*this, layout_->blocks, v);
}

btVector3 HullShape::localGetSupportingVertexWithoutMargin(const btVector3& dir) const {
    if (getNumPoints() == 0) return btVector3(0, 0, 0);
    if (!laidOut()) return btConvexHullShape::localGetSupportingVertexWithoutMargin(dir);
    const btVector3& s = getLocalScaling();
    // Up to a few dozen points the full search costs less than the climb (on a pin's 46, eight
    // at a time, 14 ns against 20).
    const int i = getNumPoints() >= kClimbFromPoints ? climb(dir * s) : scan(dir * s);
    return getUnscaledPoints()[i] * s;
}

} // namespace pv
