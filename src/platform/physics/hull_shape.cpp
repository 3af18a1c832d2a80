#include "platform/physics/hull_shape.h"

#include <cfloat>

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
    return getUnscaledPoints()[farthest(dir * s)] * s;
}

} // namespace pv
