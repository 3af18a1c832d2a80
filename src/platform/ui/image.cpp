/*
 * Draws a rectangle as a plain, nine-sliced or partly filled picture by choosing corner positions
 * and matching texture coordinates for the mesh builder. The image type selects the path, and a
 * sliced image without a usable border drops to the plain one. Plain and filled images may first
 * shrink to the sprite's aspect; slicing uses the full rectangle. Without a sprite, the same paths
 * run with a null texture and full-range coordinates.
 */
#include "platform/ui/image.h"

#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

#include <algorithm>
#include <cmath>

namespace pv {

Vec2 Image::nativeSize() const {
    return sprite ? sprite->size() : Vec2(0);
}

void Image::setNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    rt->setSizeWithCurrentAnchors(0, sprite->size().x);
    rt->setSizeWithCurrentAnchors(1, sprite->size().y);
}

// Returns the largest rectangle of the sprite's proportions that fits in the given one, centred. A
// 200x100 sprite in a 100x100 rectangle has aspect 2 against 1, so the width is kept and the
// height becomes 50. A sprite with a zero side is left unfitted, which avoids dividing by zero.
UiRect Image::drawRect(const UiRect& rect) const {
    if (!preserveAspect || !sprite || sprite->size().x <= 0 || sprite->size().y <= 0) return rect;
    float spriteAspect = sprite->size().x / sprite->size().y;
    Vec2 size = rect.size();
    Vec2 fit = size.x / std::max(size.y, 1e-6f) > spriteAspect ? Vec2(size.y * spriteAspect, size.y)
                                                               : Vec2(size.x, size.x / spriteAspect);
    Vec2 c = rect.center();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

void Image::populate(UiMeshBuilder& mesh, float groupAlpha) {
    Vec4 c = drawColour(groupAlpha);
    UiRect rect = mesh.geometry().rect;
    switch (type) {
    case ImageType::Sliced:
        if (sprite && sprite->border() != Vec4(0)) {
            populateSliced(mesh, rect, c);
            return;
        }
        break;
    case ImageType::Filled:
        // The aspect fit comes before the cut, so the fill amount measures the visible picture and
        // not the empty margins.
        populateFilled(mesh, drawRect(rect), c);
        return;
    case ImageType::Simple:
        break;
    }
    UiRect r = drawRect(rect);
    UiRect uv = sprite ? sprite->uvRect() : UiRect{Vec2(0), Vec2(1)};
    mesh.quad(r.min, r.max, uv.min, uv.max, c, sprite ? sprite->texture() : nullptr);
}

// Expects a sprite with a texture; the caller checks only the sprite and its border.
void Image::populateSliced(UiMeshBuilder& mesh, const UiRect& rect, Vec4 colour) {
    const Texture& tex = *sprite->texture();
    Vec4 b =
        sprite->border() * (100.0f / sprite->pixelsPerUnit()); // left, bottom, right, top in canvas units
    Vec2 size = rect.size();
    // A rectangle smaller than its borders shrinks them evenly.
    float sx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1;
    float sy = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1;
    // Four cuts per axis bound the three columns and rows. With a width of 60 and side borders of
    // 40 each, sx is 0.75, both borders become 30 and the middle column has no width, so quad()
    // skips it.
    float xs[4] = {rect.min.x, rect.min.x + b.x * sx, rect.max.x - b.z * sx, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + b.y * sy, rect.max.y - b.w * sy, rect.max.y};
    UiRect uv = sprite->uvRect();
    Vec4 pb = sprite->border();
    float tw = static_cast<float>(std::max(1, tex.width())),
          th = static_cast<float>(std::max(1, tex.height()));
    // Texture cuts use the unscaled border in pixels over the texture size: 16 pixels of a
    // 64-pixel-wide texture move the cut in by 0.25. Shrinking the borders on screen thus squeezes
    // their picture instead of cropping it.
    float us[4] = {uv.min.x, uv.min.x + pb.x / tw, uv.max.x - pb.z / tw, uv.max.x};
    float vs[4] = {uv.min.y, uv.min.y + pb.y / th, uv.max.y - pb.w / th, uv.max.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            mesh.quad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, colour,
                      sprite->texture());
        }
}

void Image::populateFilled(UiMeshBuilder& mesh, const UiRect& rect, Vec4 colour) {
    float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // Besides saving work, this keeps sweep non-zero for the divisions below.
    if (amount <= 0) return;
    UiRect uv = sprite ? sprite->uvRect() : UiRect{Vec2(0), Vec2(1)};
    std::shared_ptr<Texture> tex = sprite ? sprite->texture() : nullptr;
    if (fillMethod != FillMethod::Radial360) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        UiRect r = rect, u = uv;
        // Position and texture coordinate are cut by the same fraction, so the picture is cropped,
        // not squeezed. For x from 0 to 200 and amount 0.25, origin 1 keeps 150 to 200; any other
        // origin keeps 0 to 50.
        if (fillOrigin == 1) {
            r.min[axis] = rect.max[axis] - rect.size()[axis] * amount;
            u.min[axis] = uv.max[axis] - uv.size()[axis] * amount;
        } else {
            r.max[axis] = rect.min[axis] + rect.size()[axis] * amount;
            u.max[axis] = uv.min[axis] + uv.size()[axis] * amount;
        }
        mesh.quad(r.min, r.max, u.min, u.max, colour, tex);
        return;
    }
    // Radial: a fan from the centre over the square [-1, 1]^2, mapped onto the rectangle.
    const float pi = 3.14159265358979f;
    // Origins 0 to 3 start at -90, 0, 90 and 180 degrees, with y up, so a clockwise sweep is
    // negative.
    float start = (-90.0f + 90.0f * static_cast<float>(std::clamp(fillOrigin, 0, 3))) * pi / 180;
    float sweep = amount * 2 * pi * (fillClockwise ? -1.0f : 1.0f);
    // Dividing by the larger component pushes the unit-circle point out to the square's edge: 45
    // degrees gives (1, 1), 0 degrees gives (1, 0).
    auto boundary = [](float a) {
        Vec2 d(std::cos(a), std::sin(a));
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    std::vector<float> angles{start};
    // The square's corners inside the sweep keep the edges straight.
    for (int k = -8; k <= 8; ++k) {
        float corner = pi / 4 + k * pi / 2;
        // The fraction of the sweep at which the corner is met, valid for either direction. Half a
        // clockwise fill from the bottom runs from -90 to -270 degrees and meets -135 at 0.25 and
        // -225 at 0.75.
        float t = (corner - start) / sweep;
        if (t > 0 && t < 1) angles.push_back(corner);
    }
    angles.push_back(start + sweep);
    // Corners were collected in rising angle, but a clockwise fan needs them falling. The first
    // and last entries are the fill's ends and stay in place.
    std::sort(angles.begin() + 1, angles.end() - 1,
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    std::vector<Vec2> pts{Vec2(0)};
    for (float a : angles)
        pts.push_back(boundary(a));
    std::vector<Vec2> points, uvs;
    for (Vec2 p : pts) {
        // The same 0 to 1 position serves the rectangle and the texture, so each point keeps the
        // texel it has in the full picture.
        Vec2 t = (p + Vec2(1)) * 0.5f;
        points.push_back(rect.min + t * rect.size());
        uvs.push_back(uv.min + t * uv.size());
    }
    // A fan of consecutive triangles; split so no triangle spans more than a quarter turn.
    for (size_t i = 1; i + 1 < points.size(); ++i)
        mesh.polygon({points[0], points[i], points[i + 1]}, {uvs[0], uvs[i], uvs[i + 1]}, colour, tex);
}

void Image::bind(TypeBuilder<Image>& t) {
    bindGraphic(t);
    t.field("sprite", &Image::sprite);
    // "type" names the component in scene files.
    t.field("imageType", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("fillCenter", &Image::fillCenter);
    t.field("preserveAspect", &Image::preserveAspect);
    t.method("setNativeSize", &Image::setNativeSize);
}

void RawImage::populate(UiMeshBuilder& mesh, float groupAlpha) {
    UiRect r = mesh.geometry().rect;
    // The width and height in z and w are added to the origin to get the far corner quad()
    // expects.
    mesh.quad(r.min, r.max, {uvRect.x, uvRect.y}, {uvRect.x + uvRect.z, uvRect.y + uvRect.w},
              drawColour(groupAlpha), texture);
}

void RawImage::bind(TypeBuilder<RawImage>& t) {
    bindGraphic(t);
    t.field("texture", &RawImage::texture);
    t.field("uvRect", &RawImage::uvRect);
}

} // namespace pv
