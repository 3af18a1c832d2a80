/*
 * Turns a label's string into coloured quads for the mesh builder. A keyed text first takes its
 * string from the catalogue, then layoutText breaks it into lines, and populate places those lines
 * in the element's rectangle and emits glyphs, boxes for missing characters and the caret.
 * Measuring and drawing share the one-entry cache behind layout, so a pointer it returned shows
 * other contents after a call with another width.
 */
#include "platform/ui/text.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/texture.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

#include <algorithm>
#include <cmath>

namespace pv {

Font* Text::resolvedFont() {
    if (font) return font.get();
    auto f = FontLibrary::of(engine()).defaultFont();
    return f ? f->get() : nullptr;
}

// Zeroing keyGeneration_ makes refreshKey fetch the new key's text at once although the language
// is the same; this holds while the catalogue's generation is not 0.
void Text::setKey(std::string k) {
    key = std::move(k);
    keyGeneration_ = 0;
    refreshKey();
}

// An empty key leaves text alone, which is what keeps a string given to setText.
void Text::refreshKey() {
    if (key.empty()) return;
    Catalogue& c = Catalogue::of(engine());
    if (keyGeneration_ == c.generation()) return;
    text = c.text(key);
    keyGeneration_ = c.generation();
}

Result<void> Text::validate() {
    refreshKey();
    return {};
}

void refreshTexts(Node& root) {
    root.forEachComponent<Text>([](Text& t) { t.refreshKey(); });
    for (size_t i = 0; i < root.childCount(); ++i)
        refreshTexts(root.child(i));
}

const TextLayout* Text::layout(float wrapWidth) {
    refreshKey();
    Font* f = resolvedFont();
    if (!f) return nullptr;
    float size = static_cast<float>(std::max(1, fontSize));
    // Each input of the layout has to be compared here, or a change to it would keep showing the
    // old lines. cachedFont_ starts null, so the first call with a font misses.
    if (f != cachedFont_ || wrapWidth != cachedWrap_ || size != cachedSize_ ||
        lineSpacing != cachedSpacing_ || text != cachedText_) {
        cachedText_ = text;
        cachedFont_ = f;
        cachedWrap_ = wrapWidth;
        cachedSize_ = size;
        cachedSpacing_ = lineSpacing;
        cache_ = layoutText(*f, utf8::sanitize(text), {size, lineSpacing, wrapWidth});
    }
    return &cache_;
}

// layoutText takes a width of 0 or less as no wrapping, so a wrapped text in a collapsed rectangle
// asks for 0.001 instead.
float Text::preferredHeightForWidth(float width) {
    const TextLayout* l =
        layout(horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(width, 1e-3f) : -1);
    return l ? l->height : 0;
}

float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    return preferredHeightForWidth(rt ? rt->rect().width() : -1);
}

float Text::preferredWidth() {
    const TextLayout* l = layout(-1);
    return l ? l->width : 0;
}

void Text::drawBox(UiMeshBuilder& mesh, Vec2 origin, float advance, Vec4 colour) {
    // The replacement box for a missing character: an outline in the character's cell.
    float size = static_cast<float>(fontSize);
    float stroke = std::max(1.0f / mesh.geometry().canvasScale, 0.06f * size);
    Vec2 a = origin + Vec2(std::max(0.08f * size, 0.1f * advance), 0);
    // With fontSize 30 and an advance of 30 the box runs from x = 3 to 27 and is 21.6 high; a
    // narrow advance still gets a box 0.4 of the size wide.
    Vec2 b = origin + Vec2(std::max(advance - 0.1f * advance, a.x - origin.x + 0.4f * size), 0.72f * size);
    mesh.quad(a, {b.x, a.y + stroke}, Vec2(0), Vec2(0), colour, nullptr);
    mesh.quad({a.x, b.y - stroke}, b, Vec2(0), Vec2(0), colour, nullptr);
    // The sides stop short of the top and bottom strokes, so a translucent colour is not blended
    // twice at the corners.
    mesh.quad({a.x, a.y + stroke}, {a.x + stroke, b.y - stroke}, Vec2(0), Vec2(0), colour, nullptr);
    mesh.quad({b.x - stroke, a.y + stroke}, {b.x, b.y - stroke}, Vec2(0), Vec2(0), colour, nullptr);
}

void Text::populate(UiMeshBuilder& mesh, float groupAlpha) {
    const RectGeometry& g = mesh.geometry();
    const UiRect r = g.rect;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    const TextLayout* l = layout(wrap ? std::max(r.width(), 1e-3f) : -1);
    if (!l) return;
    Font& f = *resolvedFont();
    Vec4 colour = drawColour(groupAlpha);

    size_t visible = l->lines.size();
    // Whole lines are dropped from the end until the rest fits, with half a unit of tolerance. The
    // first line stays even when it is taller than the rectangle.
    if (verticalOverflow == VerticalWrapMode::Truncate)
        while (visible > 1 && l->heightOf(visible) > r.height() + 0.5f)
            --visible;
    float blockHeight = visible ? l->heightOf(visible) : l->lineHeight;
    // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, which
    // gives column 2 and row 1.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + blockHeight * 0.5f : r.min.y + blockHeight;
    auto lineX = [&](const LaidLine& ln) {
        return col == 0 ? r.min.x : col == 1 ? r.center().x - ln.width * 0.5f : r.max.x - ln.width;
    };

    const float size = static_cast<float>(std::max(1, fontSize));
    // Glyphs are rasterised at their size on screen: size 30 at a canvas scale of 1.5 gives 45
    // pixels, and pxToLocal (30 / 45) brings them back to local units. Past the clamp the quads
    // keep their right size and only the raster is scaled.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(size * g.canvasScale)), 1, 512);
    const float pxToLocal = size / static_cast<float>(pixelSize); // local units per raster pixel
    const bool snap = g.isPixelAligned();
    for (size_t li = 0; li < visible; ++li) {
        const LaidLine& ln = l->lines[li];
        Vec2 lineOrigin(lineX(ln), top - ln.baseline);
        for (size_t gi = ln.firstGlyph; gi < ln.glyphEnd; ++gi) {
            const LaidGlyph& lg = l->glyphs[gi];
            Vec2 origin = lineOrigin + lg.pen;
            if (lg.glyph == 0) {
                drawBox(mesh, origin, lg.advance, colour);
                continue;
            }
            Font& gf = lg.font ? *lg.font : f;
            const GlyphImage* img = gf.glyph(lg.glyph, pixelSize);
            if (!img || img->page < 0) continue;
            const auto& tex = gf.page(img->page);
            const float inv = 1.0f / float(gf.pageSide(img->page));
            // uv: y-up texture space; the atlas rows run down from the page's top.
            Vec2 uv0(img->x * inv, 1 - (img->y + img->height) * inv);
            Vec2 uv1((img->x + img->width) * inv, 1 - img->y * inv);
            if (snap) {
                // Rounding the origin to a whole pixel keeps raster pixels on screen pixels; the
                // image's offsets are whole pixels already.
                Vec2 o = glm::round(g.transform(origin));
                Vec2 p0 = o + Vec2(static_cast<float>(img->left), static_cast<float>(img->top - img->height));
                mesh.screenQuad(p0, p0 + Vec2(img->width, img->height), uv0, uv1, colour, tex, true);
            } else {
                Vec2 p0 = origin + Vec2(img->left, img->top - img->height) * pxToLocal;
                mesh.quad(p0, p0 + Vec2(img->width, img->height) * pxToLocal, uv0, uv1, colour, tex, true);
            }
        }
    }

    if (caretByte_ >= 0) {
        size_t line = 0;
        float x = 0;
        l->caret(static_cast<size_t>(caretByte_), line, x);
        float baseline, startX;
        if (l->lines.empty() || line >= visible) {
            // An empty text has no lines, so a line of zero width gives the caret its place, for
            // instance the middle of the rectangle when centred.
            LaidLine empty;
            baseline = l->ascent;
            startX = lineX(empty);
        } else {
            baseline = l->lines[line].baseline;
            startX = lineX(l->lines[line]);
        }
        // At least one screen pixel wide, so the caret does not vanish on a small canvas scale.
        float w = std::max(1.0f / g.canvasScale, 0.08f * size);
        Vec2 base(startX + x, top - baseline);
        Vec4 cc = caretColour_;
        cc.a *= groupAlpha;
        mesh.quad(base + Vec2(0, f.descender() * size), base + Vec2(w, f.ascender() * size * 0.9f), Vec2(0),
                  Vec2(0), cc, nullptr);
    }
}

void Text::bind(TypeBuilder<Text>& t) {
    bindGraphic(t);
    t.field("text", &Text::text);
    t.field("key", &Text::key);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("horizontalOverflow", &Text::horizontalOverflow);
    t.field("verticalOverflow", &Text::verticalOverflow);
    t.field("lineSpacing", &Text::lineSpacing);
    t.method("setText", &Text::setText);
    t.method("setKey", &Text::setKey);
}

} // namespace pv
