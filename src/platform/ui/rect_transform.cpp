/*
 * Turns anchors, pivot and offsets into a rectangle plus a matrix to the screen, and answers hit
 * and bounds queries from them. Results are not kept: a query climbs to a canvas or the top of the
 * tree, then applies geometryIn for each RectTransform on the way back down. A change to a parent
 * therefore shows in the next query.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"

namespace pv {

namespace {

// The turn about the screen's z axis of a node's local rotation.
float zAngle(Quat q) {
    Vec3 x = q * Vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

} // namespace

RectGeometry parentGeometry(const Node& node, int screenWidth, int screenHeight) {
    // Nodes with neither component are passed over, so their scale and rotation have no effect on
    // the elements below.
    for (const Node* p = node.parent(); p; p = p->parent()) {
        if (const Canvas* c = p->getComponent<Canvas>()) return c->rootGeometry(screenWidth, screenHeight);
        if (const RectTransform* rt = p->getComponent<RectTransform>())
            return rt->geometryIn(parentGeometry(*p, screenWidth, screenHeight));
    }
    RectGeometry g;
    g.rect = {Vec2(0), Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight))};
    return g;
}

RectGeometry RectTransform::geometry() const {
    const Engine& e = engine();
    if (const Canvas* c = node().getComponent<Canvas>())
        return c->rootGeometry(e.screenWidth(), e.screenHeight());
    return geometryIn(parentGeometry(node(), e.screenWidth(), e.screenHeight()));
}

RectGeometry RectTransform::geometryIn(const RectGeometry& parent) const {
    Vec2 parentSize = parent.rect.size();
    // Anchors 0 and 1 in an 800 wide parent with sizeDelta -20 give 780; equal anchors give
    // sizeDelta itself.
    Vec2 size = (anchorMax - anchorMin) * parentSize + sizeDelta;
    Vec2 anchorRef = parent.rect.min + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    Vec2 position = anchorRef + anchoredPosition;
    Vec3 scale = node().localScale();
    RectGeometry g;
    // The local origin is the pivot: size 100 with pivot 0.5 runs from -50 to 50, so the turn and
    // scale below need no pivot correction.
    g.rect = {-pivot * size, (Vec2(1) - pivot) * size};
    g.toScreen = parent.toScreen * translate2d(position) * rotate2d(zAngle(node().localRotation())) *
                 scale2d(Vec2(scale.x, scale.y));
    g.canvasScale = parent.canvasScale;
    return g;
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const Engine& e = engine();
    RectGeometry parent = parentGeometry(node(), e.screenWidth(), e.screenHeight());
    float parentSize = parent.rect.size()[axis];
    // Solves geometryIn's size formula for sizeDelta: size 300 with anchors 0 and 1 in an 800 wide
    // parent stores -500.
    sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    RectGeometry g = geometry();
    // Taking the point into local space lets turned elements be tested against an upright
    // rectangle.
    return g.rect.contains(g.inverseTransform(screen));
}

Canvas* RectTransform::canvas() const {
    for (Node* n = &node(); n; n = n->parent())
        if (Canvas* c = n->getComponent<Canvas>()) return c;
    return nullptr;
}

void RectTransform::bind(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

UiRect RectGeometry::screenBounds() const {
    Vec2 corners[4] = {transform(rect.min), transform({rect.max.x, rect.min.y}), transform(rect.max),
                       transform({rect.min.x, rect.max.y})};
    UiRect b{corners[0], corners[0]};
    for (Vec2 c : corners) {
        b.min = glm::min(b.min, c);
        b.max = glm::max(b.max, c);
    }
    return b;
}

bool RectGeometry::isPixelAligned() const {
    // Any turn or scale beyond the canvas's own fails the test. Translation is not tested;
    // Text::populate rounds it away.
    const float eps = 1e-4f * std::max(1.0f, canvasScale);
    return std::abs(toScreen[0][0] - canvasScale) < eps && std::abs(toScreen[1][1] - canvasScale) < eps &&
           std::abs(toScreen[0][1]) < eps && std::abs(toScreen[1][0]) < eps;
}

} // namespace pv
