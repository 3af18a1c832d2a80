// Element rectangles on screen from anchors, pivots, positions, size deltas, nesting, scale and
// rotation; the canvas scale from the reference resolution.
#include "ui_fixture.h"

#include "platform/core/engine.h"

using namespace pv;

namespace {

// A table of element set-ups, each with the screen rectangle it must produce on a 640 by 1136
// canvas, run through one parameterised test. Coordinates start at the bottom-left with y pointing
// up. Two further tests cover how the canvas scales with the screen and how a size is set on a
// stretched element. Fields are changed directly and the geometry is read straight afterwards,
// with no frame in between.
struct Case {
    const char* what;
    // Size is the anchor span times the parent's size, plus sizeDelta. The pivot is the point of
    // the element that pos places relative to its anchors. With anchors 0 to 1 and a delta of -20,
    // the width is 640 - 20 = 620, running from 10 to 630.
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Vec3 scale;
    float rotationZ;
    bool nested; // inside a 200 x 200 parent whose bottom-left is at (100, 100)
    UiRect expected;
};

// For "pivot off centre", the pivot sits at the canvas centre (320, 568), so the 100-unit square
// starts at 320 - 25 = 295 and 568 - 75 = 493. Scale and rotation also work about the pivot: a
// quarter turn makes the 100 by 50 box 50 wide and 100 high around the same centre.
const Case cases[] = {
    {"centred",
     {.5f, .5f},
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {100, 50},
     {1, 1, 1},
     0,
     false,
     {{270, 543}, {370, 593}}},
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {1, 1, 1},
     0,
     false,
     {{10, 20}, {110, 70}}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {.5f, .5f},
     {0, 0},
     {-20, -40},
     {1, 1, 1},
     0,
     false,
     {{10, 20}, {630, 1116}}},
    {"top-right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {50, 50},
     {1, 1, 1},
     0,
     false,
     {{580, 1076}, {630, 1126}}},
    {"top strip",
     {0, 1},
     {1, 1},
     {.5f, 1},
     {0, -100},
     {0, 200},
     {1, 1, 1},
     0,
     false,
     {{0, 836}, {640, 1036}}},
    {"pivot off centre",
     {.5f, .5f},
     {.5f, .5f},
     {.25f, .75f},
     {0, 0},
     {100, 100},
     {1, 1, 1},
     0,
     false,
     {{295, 493}, {395, 593}}},
    {"nested at parent centre",
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {10, 0},
     {20, 20},
     {1, 1, 1},
     0,
     true,
     {{210, 200}, {230, 220}}},
    {"nested stretch",
     {0, 0},
     {1, 1},
     {.5f, .5f},
     {0, 0},
     {-20, -20},
     {1, 1, 1},
     0,
     true,
     {{110, 110}, {290, 290}}},
    {"nested half anchors",
     {0, 0},
     {.5f, 1},
     {0, 0},
     {0, 0},
     {0, 0},
     {1, 1, 1},
     0,
     true,
     {{100, 100}, {200, 300}}},
    {"scaled about the pivot",
     {.5f, .5f},
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {100, 100},
     {2, 2, 1},
     0,
     false,
     {{220, 468}, {420, 668}}},
    {"scaled from its corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 10},
     {100, 100},
     {.5f, .5f, 1},
     0,
     false,
     {{10, 10}, {60, 60}}},
    {"turned a quarter",
     {.5f, .5f},
     {.5f, .5f},
     {.5f, .5f},
     {0, 0},
     {100, 50},
     {1, 1, 1},
     90,
     false,
     {{295, 518}, {345, 618}}},
};

using CanvasTest = pvtest::UiTest;

// Joins the UI fixture with the table's parameter, so each row gets its own fresh canvas.
class RectLayoutTest : public pvtest::UiTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RectLayoutTest, ScreenRectangle) {
    const Case& c = GetParam();
    Node* parent = nullptr;
    if (c.nested) parent = &element("Parent", nullptr, {0, 0}, {0, 0}, {100, 100}, {200, 200}).node();
    RectTransform& rt = element("E", parent, c.anchorMin, c.pivot, c.pos, c.sizeDelta);
    // The element helper is given only one anchor corner, so the stretch has to be set here before
    // the geometry is read.
    rt.anchorMax = c.anchorMax;
    rt.node().setLocalScale(c.scale);
    rt.node().setLocalEulerAngles({0, 0, c.rotationZ});
    UiRect r = rt.geometry().screenBounds();
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3) << c.what;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3) << c.what;
    EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3) << c.what;
    EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, ::testing::ValuesIn(cases), [](const auto& info) {
    // "scaled from its corner" -> "scaled_from_its_corner"
    std::string name;
    // Test names may hold only letters, digits and underscores, and must be unique, so two labels
    // differing only in punctuation would clash. The cast is needed because isalnum is undefined
    // for negative char values.
    for (char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// The reference size is 640 by 1136. At 320 by 900 the width gives 320 / 640 = 0.5 and the height
// is ignored; with the match at 1 the height alone decides, 2272 / 1136 = 2.
TEST_F(CanvasTest, CanvasScalesFromTheReferenceResolution) {
    Canvas& c = *canvas.getComponent<Canvas>();
    EXPECT_FLOAT_EQ(c.scaleFactor(640, 1136), 1);
    EXPECT_FLOAT_EQ(c.scaleFactor(320, 900), 0.5f); // width decides
    c.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c.scaleFactor(320, 2272), 2);
    c.matchWidthOrHeight = 0.5f; // halfway in log space: sqrt(0.5 * 2)
    // A plain average of 0.5 and 2 would give 1.25, so this tells the two ways of blending apart.
    EXPECT_NEAR(c.scaleFactor(320, 2272), 1, 1e-5);
    // Back to matching the width, which the numbers below depend on.
    c.matchWidthOrHeight = 0;

    // On a half-size screen the canvas keeps its 640-unit width and shows at half size.
    env.engine.setScreenSize(320, 568);
    RectTransform& rt = element("E", nullptr, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    UiRect r = rt.geometry().screenBounds();
    // Screen bounds are halved, 10 to 5 and 20 + 50 = 70 to 35, while the element's own rect stays
    // in canvas units.
    EXPECT_NEAR(r.min.x, 5, 1e-4);
    EXPECT_NEAR(r.max.y, 35, 1e-4);
    EXPECT_NEAR(rt.geometry().rect.width(), 100, 1e-4);
    RectTransform& full = element("F", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    full.anchorMax = {1, 1};
    EXPECT_NEAR(full.rect().width(), 640, 1e-3);
    EXPECT_NEAR(full.rect().height(), 1136, 1e-3);
}

// Axis 0 is the width and 1 the height. The anchors span half of 300 and all of 200, so a width of
// 200 needs a delta of 200 - 150 = 50 and a height of 50 needs 50 - 200 = -150. The anchors
// themselves stay put.
TEST_F(CanvasTest, SizeWithCurrentAnchorsKeepsTheStretch) {
    RectTransform& parent = element("P", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 200});
    RectTransform& rt = element("E", &parent.node(), {0, 0}, {.5f, .5f}, {0, 0}, {0, 0});
    rt.anchorMax = {0.5f, 1};
    rt.setSizeWithCurrentAnchors(0, 200);
    rt.setSizeWithCurrentAnchors(1, 50);
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, 50);
    EXPECT_FLOAT_EQ(rt.sizeDelta.y, -150);
    EXPECT_FLOAT_EQ(rt.rect().width(), 200);
    EXPECT_FLOAT_EQ(rt.rect().height(), 50);
}

} // namespace
