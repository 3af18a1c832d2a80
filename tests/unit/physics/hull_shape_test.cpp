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

TEST(HullShape, TheSearchesByFourAndByEightFindTheSamePoint) {
    if (!pv::HullShape::canSearchByEight()) GTEST_SKIP() << "no AVX on this processor";
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Sizes around the blocks of eight, points on a grid (many exact ties) and at random.
    for (int n : {1, 2, 7, 8, 9, 15, 16, 17, 46, 131}) {
        for (bool grid : {false, true}) {
            std::vector<btVector3> pts;
            for (int i = 0; i < n; ++i) {
                btVector3 p(u(rng), u(rng) * 3, u(rng));
                if (grid) p = btVector3(std::round(p.x()), std::round(p.y()), std::round(p.z()));
                pts.push_back(p);
            }
            Pair shapes(pts);
            std::vector<btVector3> dirs = {{0, 0, 0},   {0, -1, 0},     {1, 0, 0},     {nan, 0, 0},
                                           {inf, 0, 0}, {inf, -inf, 0}, {-inf, nan, 1}};
            for (int k = 0; k < 300; ++k) {
                btVector3 d(u(rng), u(rng), u(rng));
                if (grid) d = btVector3(std::round(d.x()), std::round(d.y()), std::round(d.z()));
                dirs.push_back(d);
            }
            for (const btVector3& d : dirs) {
                EXPECT_EQ(shapes.fast.farthestByEight(d), shapes.fast.farthestByFour(d))
                    << n << " points, direction (" << d.x() << ", " << d.y() << ", " << d.z() << ")";
                expectSame(shapes.fastSupport(d), shapes.plainSupport(d), d);
            }
        }
    }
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

// A turned pin's points (a ring of 16 at each step of the profile), with a centre on the flat
// base (on a face, not a corner), a point inside and a repeated corner: every kind of point the
// climb must not miss.
std::vector<btVector3> pinPoints() {
    const float profile[][2] = {{0.24f, 0.0f},  {0.40f, 0.20f}, {0.52f, 0.70f}, {0.56f, 1.05f},
                                {0.52f, 1.45f}, {0.38f, 1.95f}, {0.22f, 2.40f}, {0.21f, 2.65f},
                                {0.29f, 2.95f}, {0.27f, 3.25f}, {0.15f, 3.45f}};
    std::vector<btVector3> pts = {{0, 0, 0}, {0, 1.5f, 0.1f}};
    for (const auto& p : profile)
        for (int s = 0; s < 16; ++s) {
            const float a = 6.2831853f * s / 16;
            pts.emplace_back(p[0] * std::cos(a), p[1], p[0] * std::sin(a));
        }
    pts.emplace_back(0, 3.5f, 0);
    pts.push_back(pts[20]);
    return pts;
}

// The climb against the full search over random directions, directions turning a little at a
// time, and directions along which whole rings and the flat base tie.
void climbAgainstScan(Pair& shapes, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1, 1);
    auto check = [&](const btVector3& d) {
        const int climbed = shapes.fast.climb(d), scanned = shapes.fast.farthest(d);
        EXPECT_EQ(climbed, scanned) << "direction (" << d.x() << ", " << d.y() << ", " << d.z() << ")";
        expectSame(shapes.fastSupport(d), shapes.plainSupport(d), d);
    };
    // Random directions: every climb starts wherever the last one ended.
    for (int k = 0; k < 5000; ++k)
        check(btVector3(u(rng), u(rng), u(rng)));
    // Directions turning a little at a time, as a contact test asks, and straight along the axes
    // and between ring points, where whole rings and the flat base tie.
    btVector3 d(0.3f, -1, 0.2f);
    for (int k = 0; k < 2000; ++k) {
        d = (d + btVector3(u(rng), u(rng), u(rng)) * 0.05f).normalized();
        check(d);
    }
    for (int k = 0; k < 64; ++k) {
        const float a = 6.2831853f * k / 64;
        for (float y : {-1.0f, 0.0f, 1.0f, 0.001f, -0.001f})
            check(btVector3(std::cos(a), y, std::sin(a)));
        check(btVector3(0, k % 2 ? 1.0f : -1.0f, 0));
    }
}

// The game's pin as its collider builds it (the merged corners of the shrunk hull): its rings
// are not quite flat, so Bullet's hull builder, which rounds the points to a grid, joins corners
// across them that are not quite neighbours.
const std::vector<btVector3> kGamePin = {
    {-0.549298644f, 1.29631853f, 0.0f},
    {-0.443085164f, 1.31050968f, 0.321926802f},
    {-0.290284008f, 3.09362316f, 0.0f},
    {-0.443085104f, 1.31050956f, -0.321926802f},
    {-0.40094161f, 0.504784465f, -0.291306257f},
    {-0.493393809f, 0.499150336f, 0.0f},
    {-0.40094161f, 0.504784465f, 0.291306257f},
    {-0.169814721f, 1.2998668f, 0.522605181f},
    {-0.0896643549f, 3.09477377f, 0.275867254f},
    {-0.234413475f, 3.0975225f, 0.170239627f},
    {-0.15276812f, 0.502352834f, 0.470427334f},
    {-0.177174807f, 3.41145372f, 0.128795981f},
    {-0.177174807f, 3.41145372f, -0.128795981f},
    {-0.234413475f, 3.0975225f, -0.170239627f},
    {-0.0896643549f, 3.09477377f, -0.275867254f},
    {-0.169814736f, 1.2998668f, -0.522605181f},
    {-0.15276812f, 0.502352834f, -0.470427334f},
    {-0.188796878f, 0.00967494678f, -0.137181804f},
    {-0.233414963f, 0.00967502594f, 0.0f},
    {-0.188796878f, 0.00967494678f, 0.137181804f},
    {0.169814721f, 1.2998668f, 0.522605181f},
    {0.089797318f, 3.09255672f, 0.276225358f},
    {0.0676357597f, 3.41137648f, 0.208320886f},
    {0.15276812f, 0.502352834f, 0.470427334f},
    {-0.0721066743f, 0.00967502594f, 0.221998766f},
    {2.30066453e-05f, 3.51870584f, 0.0f},
    {0.0676357597f, 3.41137624f, -0.208320886f},
    {0.089797318f, 3.09255672f, -0.276225358f},
    {0.169814736f, 1.2998668f, -0.522605181f},
    {-0.0721066743f, 0.00967502594f, -0.221998766f},
    {0.15276812f, 0.502352834f, -0.470427334f},
    {0.443085164f, 1.31050968f, 0.321926802f},
    {0.234201059f, 3.09867287f, 0.170100182f},
    {0.219033971f, 3.41136003f, 0.0f},
    {0.0721066743f, 0.00967502594f, 0.221998766f},
    {0.188796878f, 0.00967494678f, 0.137181804f},
    {0.40094161f, 0.504784465f, 0.291306257f},
    {0.234201059f, 3.09867287f, -0.170100182f},
    {0.443085164f, 1.31050968f, -0.321926802f},
    {0.0721066743f, 0.00967502594f, -0.221998766f},
    {0.40094161f, 0.504784465f, -0.291306257f},
    {0.188796878f, 0.00967494678f, -0.137181804f},
    {0.549298644f, 1.29631853f, 0.0f},
    {0.290956795f, 3.08973408f, 0.0f},
    {0.233414963f, 0.00967502594f, 0.0f},
    {0.493393838f, 0.499150336f, 0.0f},
};

TEST(HullShape, TheClimbFromTheLastAnswerFindsWhatTheFullSearchFinds) {
    std::mt19937 rng(11);
    for (const auto& pts : {pinPoints(), kGamePin}) {
        Pair shapes(pts);
        ASSERT_TRUE(shapes.fast.canClimb());
        climbAgainstScan(shapes, rng);
    }
    // A direction a game asked, on which a climb that trusted those joins stopped short.
    Pair shapes(kGamePin);
    const btVector3 d(151.186478f, 35.3005981f, 207.751999f);
    for (int start = 0; start < 46; ++start) {
        shapes.fast.climb(shapes.fast.getUnscaledPoints()[start]); // the next climb starts there
        EXPECT_EQ(shapes.fast.climb(d), shapes.fast.farthest(d)) << "from point " << start;
    }
}

} // namespace
