// The tiles a kept frame draws again: its rectangles must cover every marked pixel, stay inside
// the screen and never overlap (a picture blended over two overlapping rectangles would be
// blended twice there).
#include "platform/render/screen_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pv {
namespace {

// How many rectangles cover each pixel.
std::vector<int> coverCount(const ScreenTiles& t) {
    std::vector<int> n(size_t(t.width()) * size_t(t.height()), 0);
    for (const glm::ivec4& r : t.rects())
        for (int y = r.y; y < r.y + r.w; ++y)
            for (int x = r.x; x < r.x + r.z; ++x)
                if (x >= 0 && y >= 0 && x < t.width() && y < t.height()) ++n[size_t(y) * t.width() + x];
    return n;
}

TEST(ScreenTiles, RectanglesCoverWhatIsMarkedOnceAndStayOnTheScreen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Mark {
        float x0, y0, x1, y1;
    };
    struct Case {
        const char* name;
        std::vector<Mark> marks;
        std::vector<glm::ivec2> inside; // pixels (x, y) that must be covered
        int covered;                    // pixels covered in all: whole tiles of 8, cut at the edges
    };
    const int w = 45, h = 30; // neither a whole number of tiles
    const Case cases[] = {
        {"nothing", {}, {}, 0},
        {"one pixel", {{9.5f, 9.5f, 10.5f, 10.5f}}, {{9, 9}, {10, 10}}, 8 * 8},
        {"a box inside one tile", {{17, 1, 23, 7}}, {{17, 1}, {22, 6}}, 8 * 8},
        {"edges of a box on tile borders", {{8, 8, 16, 16}}, {{8, 8}, {15, 15}}, 8 * 8},
        {"two boxes that overlap",
         {{0, 0, 20, 10}, {10, 5, 30, 20}},
         {{0, 0}, {29, 19}, {19, 9}},
         11 * 8 * 8},
        {"the last partial tiles", {{40, 25, 100, 100}}, {{44, 29}, {40, 24}}, (45 - 40) * (30 - 24)},
        {"off the screen", {{-20, -20, -1, -1}, {50, 0, 60, 10}, {0, 31, 10, 40}}, {}, 0},
        {"not a number", {{nan, 0, 10, 10}, {0, 0, nan, 10}}, {}, 0},
        {"empty and inside out", {{5, 5, 5, 9}, {9, 9, 3, 3}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenTiles t(w, h);
        for (const Mark& m : c.marks)
            t.mark(m.x0, m.y0, m.x1, m.y1);
        const std::vector<int> n = coverCount(t);
        int covered = 0;
        for (int k : n) {
            EXPECT_LE(k, 1) << "rectangles overlap";
            covered += k;
        }
        for (const glm::ivec4& r : t.rects()) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.z, w);
            EXPECT_LE(r.y + r.w, h);
        }
        for (glm::ivec2 p : c.inside)
            EXPECT_EQ(n[size_t(p.y) * w + p.x], 1) << p.x << ", " << p.y;
        EXPECT_EQ(covered, c.covered);
        EXPECT_EQ(t.empty(), c.covered == 0);
    }
}

TEST(ScreenTiles, IncludingAddsTheOthersTilesAndAnotherSizeMeansEverything) {
    ScreenTiles now(64, 64), before(64, 64);
    now.mark(0, 0, 4, 4);
    before.mark(60, 60, 64, 64);
    ScreenTiles both = now;
    both.include(before);
    const std::vector<int> n = coverCount(both);
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[63 * 64 + 63], 1);
    EXPECT_EQ(n[32 * 64 + 32], 0);
    // Tiles of another screen size say nothing of this one: all of it is drawn again.
    ScreenTiles other(32, 32);
    now.include(other);
    EXPECT_TRUE(now.all());
    EXPECT_EQ(now.rects().size(), 1u);
}

} // namespace
} // namespace pv
