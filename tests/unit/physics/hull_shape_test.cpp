// The hull shape's own support search against Bullet's hull: the same point for every direction,
// ties and scaling included, through the call Bullet's contact tests make.
#include "platform/physics/hull_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Pair {
    pv::HullShape fast;
    btConvexHullShape plain;

    explicit Pair(const std::vector<btVector3>& pts, btVector3 scale = btVector3(1, 1, 1)) {
        for (const btVector3& p : pts) {
            fast.addPoint(p, false);
            plain.addPoint(p, false);
        }
        fast.setLocalScaling(scale);
        plain.setLocalScaling(scale);
        fast.finish();
    }
    // What GJK asks of each shape.
    btVector3 fastSupport(const btVector3& d) const {
        return fast.localGetSupportVertexWithoutMarginNonVirtual(d);
    }
    btVector3 plainSupport(const btVector3& d) const {
        return plain.localGetSupportVertexWithoutMarginNonVirtual(d);
    }
};

void expectSame(const btVector3& got, const btVector3& want, const btVector3& dir) {
    // Bit for bit: a simulation must not drift from what Bullet's own hull gives.
    EXPECT_TRUE(got.x() == want.x() && got.y() == want.y() && got.z() == want.z())
        << "direction (" << dir.x() << ", " << dir.y() << ", " << dir.z() << "): got (" << got.x() << ", "
        << got.y() << ", " << got.z() << "), Bullet (" << want.x() << ", " << want.y() << ", " << want.z()
        << ")";
}

TEST(HullShape, FindsBulletsPointForRandomHullsAndDirections) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    // Sizes around the block of four (one, two and three points over) and past Bullet's own
    // cut-over to its wide search (ten points).
    for (int n : {1, 3, 4, 5, 6, 7, 9, 10, 11, 46, 131}) {
        for (btVector3 scale : {btVector3(1, 1, 1), btVector3(2, 0.5f, 1.5f), btVector3(-1, 1, 1)}) {
            std::vector<btVector3> pts;
            for (int i = 0; i < n; ++i)
                pts.emplace_back(u(rng), u(rng) * 3, u(rng));
            Pair shapes(pts, scale);
            for (int k = 0; k < 200; ++k) {
                const btVector3 d(u(rng), u(rng), u(rng));
                SCOPED_TRACE(testing::Message() << n << " points");
                expectSame(shapes.fastSupport(d), shapes.plainSupport(d), d);
            }
        }
    }
}

TEST(HullShape, TiesGoToTheFirstOfTheFarthestPoints) {
    // A unit cube's corners: along an axis four corners are equally far, along a face diagonal
    // two; Bullet takes the first, and so must the search.
    std::vector<btVector3> cube;
    for (int i = 0; i < 8; ++i)
        cube.emplace_back(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    Pair shapes(cube);
    const struct {
        btVector3 dir;
        btVector3 first;
    } cases[] = {
        {{0, -1, 0}, {-1, -1, -1}}, {{0, 1, 0}, {-1, 1, -1}}, {{1, 0, 0}, {1, -1, -1}},
        {{0, 0, 1}, {-1, -1, 1}},   {{1, 1, 0}, {1, 1, -1}},  {{0, -1, 1}, {-1, -1, 1}},
        {{0, 0, 0}, {-1, -1, -1}}, // every corner ties at 0
    };
    for (const auto& c : cases) {
        expectSame(shapes.fastSupport(c.dir), c.first, c.dir);
        expectSame(shapes.fastSupport(c.dir), shapes.plainSupport(c.dir), c.dir);
    }
}

TEST(HullShape, DirectionsBeyondNumbersGiveWhatBulletGives) {
    Pair shapes({{1, 2, 3}, {-4, 0, 1}, {0, 5, -2}, {2, -1, 0}, {3, 3, 3}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // No dot product is a number: the first point.
    for (btVector3 d : {btVector3(nan, 0, 0), btVector3(nan, nan, nan)}) {
        expectSame(shapes.fastSupport(d), btVector3(1, 2, 3), d);
        expectSame(shapes.fastSupport(d), shapes.plainSupport(d), d);
    }
    // Some are infinite, some not numbers: the first infinite one.
    const btVector3 d(inf, -inf, 0);
    expectSame(shapes.fastSupport(d), btVector3(2, -1, 0), d);
    expectSame(shapes.fastSupport(d), shapes.plainSupport(d), d);
}

TEST(HullShape, PointsAddedLaterAreSearchedToo) {
    Pair shapes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    shapes.fast.addPoint(btVector3(0, 9, 0), false);
    expectSame(shapes.fast.localGetSupportVertexWithoutMarginNonVirtual(btVector3(0, 1, 0)),
               btVector3(0, 9, 0), btVector3(0, 1, 0));
    shapes.fast.finish();
    expectSame(shapes.fast.localGetSupportVertexWithoutMarginNonVirtual(btVector3(0, 1, 0)),
               btVector3(0, 9, 0), btVector3(0, 1, 0));
}

} // namespace
