// Element rectangles on screen from anchors, pivots, positions, size deltas, nesting, scale and
// rotation; the canvas scale from the reference resolution.
#include "ui_fixture.h"

#include "platform/core/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_system.h"

using namespace pv;

namespace {

struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Vec3 scale;
    float rotationZ;
    bool nested; // inside a 200 x 200 parent whose bottom-left is at (100, 100)
    UiRect expected;
};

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

class RectLayoutTest : public pvtest::UiTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RectLayoutTest, ScreenRectangle) {
    const Case& c = GetParam();
    Node* parent = nullptr;
    if (c.nested) parent = &element("Parent", nullptr, {0, 0}, {0, 0}, {100, 100}, {200, 200}).node();
    RectTransform& rt = element("E", parent, c.anchorMin, c.pivot, c.pos, c.sizeDelta);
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
    for (char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST_F(CanvasTest, CanvasScalesFromTheReferenceResolution) {
    Canvas& c = *canvas.getComponent<Canvas>();
    EXPECT_FLOAT_EQ(c.scaleFactor(640, 1136), 1);
    EXPECT_FLOAT_EQ(c.scaleFactor(320, 900), 0.5f); // width decides
    c.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c.scaleFactor(320, 2272), 2);
    c.matchWidthOrHeight = 0.5f; // halfway in log space: sqrt(0.5 * 2)
    EXPECT_NEAR(c.scaleFactor(320, 2272), 1, 1e-5);
    c.matchWidthOrHeight = 0;

    // On a half-size screen the canvas keeps its 640-unit width and shows at half size.
    env.engine.setScreenSize(320, 568);
    RectTransform& rt = element("E", nullptr, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    UiRect r = rt.geometry().screenBounds();
    EXPECT_NEAR(r.min.x, 5, 1e-4);
    EXPECT_NEAR(r.max.y, 35, 1e-4);
    EXPECT_NEAR(rt.geometry().rect.width(), 100, 1e-4);
    RectTransform& full = element("F", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    full.anchorMax = {1, 1};
    EXPECT_NEAR(full.rect().width(), 640, 1e-3);
    EXPECT_NEAR(full.rect().height(), 1136, 1e-3);
}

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

// The canvases drawn and hit-tested: active and enabled top-level ones, by sorting order and then
// in hierarchy order; a canvas inside another is part of it until the outer one is switched off.
TEST_F(CanvasTest, CanvasListFollowsActivationNestingAndSortingOrder) {
    auto make = [&](const std::string& name, Node* parent, int order) -> Canvas& {
        Canvas& c = scene().createNode(name, parent).addComponent<Canvas>();
        c.sortingOrder = order;
        return c;
    };
    Canvas& main = *canvas.getComponent<Canvas>();
    Canvas& overlay = make("Overlay", nullptr, 5);
    Canvas& back = make("Back", nullptr, -1);
    Canvas& inner = make("Inner", &canvas, 0);
    Canvas& late = make("Late", nullptr, 0); // same order as the main canvas, later in the tree
    UiSystem& ui = scene().system<UiSystem>();
    using List = std::vector<Canvas*>;
    EXPECT_EQ(ui.canvases(), (List{&back, &main, &late, &overlay}));
    overlay.node().setActive(false);
    back.setEnabled(false);
    EXPECT_EQ(ui.canvases(), (List{&main, &late}));
    main.setEnabled(false);
    EXPECT_EQ(ui.canvases(), (List{&inner, &late}));
    canvas.setActive(false);
    overlay.node().setActive(true);
    EXPECT_EQ(ui.canvases(), (List{&late, &overlay}));
    canvas.setActive(true);
    main.setEnabled(true);
    main.sortingOrder = 9;
    EXPECT_EQ(ui.canvases(), (List{&late, &overlay, &main}));
}

// Layout groups and size fitters are laid out, parents first, while their canvas is drawn, also
// when they come into the scene or back from being switched off; a switched-off one keeps
// its last layout.
TEST_F(CanvasTest, LayoutReachesGroupsOfDrawnCanvasesOnly) {
    RectTransform& box = element("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 10});
    box.node().addComponent<VerticalLayoutGroup>().spacing = 10;
    box.node().addComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    auto row = [&](const std::string& name, float height) -> LayoutElement& {
        LayoutElement& le = element(name, &box.node(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                                .node()
                                .addComponent<LayoutElement>();
        le.preferredHeight = height;
        return le;
    };
    row("A", 40);
    LayoutElement& b = row("B", 60);
    env.frames(1);
    EXPECT_FLOAT_EQ(box.rect().height(), 110);
    EXPECT_FLOAT_EQ(b.node().getComponent<RectTransform>()->rect().width(), 300);

    canvas.setActive(false);
    b.preferredHeight = 100;
    env.frames(1);
    EXPECT_FLOAT_EQ(box.rect().height(), 110) << "a canvas that is off is not laid out";
    canvas.setActive(true);
    env.frames(1);
    EXPECT_FLOAT_EQ(box.rect().height(), 150);

    // A group that arrives later, under the box that it then resizes.
    Node& nested = element("Nested", &box.node(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}).node();
    nested.addComponent<VerticalLayoutGroup>();
    nested.addComponent<LayoutElement>().preferredHeight = 20;
    RectTransform& inside = element("Inside", &nested, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    inside.node().addComponent<LayoutElement>().preferredHeight = 20;
    env.frames(1);
    EXPECT_FLOAT_EQ(box.rect().height(), 180);
    EXPECT_FLOAT_EQ(inside.rect().width(), 300) << "the nested group ran after its parent sized it";

    box.node().getComponent<VerticalLayoutGroup>()->setEnabled(false);
    b.preferredHeight = 10;
    env.frames(1);
    EXPECT_FLOAT_EQ(b.node().getComponent<RectTransform>()->rect().height(), 100)
        << "without its group the row keeps its last size";
}

} // namespace
