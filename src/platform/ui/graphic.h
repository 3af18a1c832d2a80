// Graphic: an interface element that draws (Image, RawImage, Text). It has a colour and a
// raycast-target flag; the event system hit-tests raycast targets, top-most first.
// UiMeshBuilder: what graphics append their triangles to, in their own rectangle's space.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_geometry.h"

#include <memory>
#include <vector>

namespace pv {

class Texture;
class RectTransform;

class UiMeshBuilder {
public:
    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}
    void setGeometry(const RectGeometry& g) { geometry_ = g; }
    // The scissor of the commands that follow (x, y, w, h in pixels; w < 0: none).
    void setClip(glm::ivec4 clip) { clip_ = clip; }
    const RectGeometry& geometry() const { return geometry_; }

    // A rectangle in local units. UVs are y-up, as in the draw list: (0, 0) is the picture's bottom-left.
    void quad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 colour, const std::shared_ptr<Texture>& texture,
              bool alphaTexture = false);
    // A convex polygon in local units, as a fan from its first point.
    void polygon(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 colour,
                 const std::shared_ptr<Texture>& texture);
    // A rectangle already in screen pixels (pixel-snapped text).
    void screenQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 colour,
                    const std::shared_ptr<Texture>& texture, bool alphaTexture);

private:
    void use(const std::shared_ptr<Texture>& texture, bool alphaTexture);
    void vertex(Vec2 screen, Vec2 uv, Vec4 colour);
    UiDrawList& list_;
    RectGeometry geometry_;
    glm::ivec4 clip_{0, 0, -1, -1};
};

class Graphic : public Component {
public:
    Vec4 colour{1};
    bool raycastTarget = true;
    // Set by controls: a colour transition tint and a show/hide fade (a toggle's check mark).
    Vec4 tint{1};
    float controlAlpha = 1;

    Vec4 drawColour(float groupAlpha) const {
        Vec4 c = colour * tint;
        c.a *= controlAlpha * groupAlpha;
        return c;
    }
    RectTransform* rectTransform() const;
    // Appends the element's triangles; mesh has the element's geometry set.
    virtual void populate(UiMeshBuilder& mesh, float groupAlpha) = 0;

    template <class T>
    static void bindGraphic(TypeBuilder<T>& t) {
        t.template field<Vec4>("colour", &T::colour);
        t.template field<bool>("raycastTarget", &T::raycastTarget);
    }
};

} // namespace pv
