// Rectangles and 2D transforms of the interface. Canvas units are the reference-resolution
// units of the scene files; screen pixels have their origin bottom-left, y up.
#pragma once

#include "platform/base/math.h"

#include <glm/mat3x3.hpp>

namespace pv {

struct UiRect {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const UiRect&) const = default;
};

// Where an element lies: its rectangle in its own space (the pivot at the origin) and the
// transform from that space to screen pixels.
struct RectGeometry {
    UiRect rect;
    glm::mat3 toScreen{1};
    float canvasScale = 1; // screen pixels per canvas unit
    Vec2 transform(Vec2 local) const { return Vec2(toScreen * glm::vec3(local, 1)); }
    Vec2 inverseTransform(Vec2 screen) const { return Vec2(glm::inverse(toScreen) * glm::vec3(screen, 1)); }
    // Axis-aligned bounds of the rectangle on screen.
    UiRect screenBounds() const;
    // True when the transform is only a move and the canvas scale (no rotation, no own scale):
    // text can then be snapped to whole pixels.
    bool isPixelAligned() const;
};

inline glm::mat3 translate2d(Vec2 t) {
    glm::mat3 m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}
inline glm::mat3 scale2d(Vec2 s) {
    glm::mat3 m(1);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}
inline glm::mat3 rotate2d(float radians) {
    glm::mat3 m(1);
    float c = std::cos(radians), s = std::sin(radians);
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
    return m;
}

} // namespace pv
