// RectTransform: the rectangle of an interface element inside its parent's rectangle.
//   size     = (anchorMax - anchorMin) * parent size + sizeDelta
//   position = the point between the anchors weighted by the pivot, plus anchoredPosition
// The element turns about z and scales with its node's local rotation and scale, about its
// pivot. The node under a Canvas is the root: its rectangle is the whole canvas.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_geometry.h"

namespace pv {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100};

    // Geometry from the current values of this element and its parents, for a screen of the
    // engine's size.
    RectGeometry geometry() const;
    // The same inside a known parent (used by walks down the tree).
    RectGeometry geometryIn(const RectGeometry& parent) const;
    UiRect rect() const { return geometry().rect; }
    // Sets sizeDelta so that the size along axis (0 = x, 1 = y) becomes size.
    void setSizeWithCurrentAnchors(int axis, float size);
    bool containsScreenPoint(Vec2 screen) const;
    // The canvas this element belongs to (nearest above it), or null.
    Canvas* canvas() const;

    static void bind(TypeBuilder<RectTransform>& t);
};

// Geometry of the parent space of an element on node (the nearest canvas or RectTransform
// above it), for a screen of the given size.
RectGeometry parentGeometry(const Node& node, int screenWidth, int screenHeight);

} // namespace pv
