// Walks every active canvas in drawing order and lets each graphic append its triangles.
#include "platform/ui/draw_list.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

#include <optional>
#include <utility>

namespace pv {

namespace {

// The focus ring: a light band with a dark edge outside it, so that it shows on the orange
// buttons and on the dark panels alike; in canvas units around the control's rectangle.
constexpr float kRingGap = 4.0f;
constexpr float kRingWidth = 5.0f;
constexpr float kRingEdge = 3.0f;
const Vec4 kRingColour{1.0f, 0.88f, 0.25f, 1.0f};
const Vec4 kRingEdgeColour{0.04f, 0.07f, 0.18f, 0.9f};

void frame(UiMeshBuilder& mesh, const UiRect& r, float inset, float width, Vec4 colour) {
    const Vec2 lo = r.min - Vec2(inset + width), hi = r.max + Vec2(inset + width);
    const Vec2 ilo = r.min - Vec2(inset), ihi = r.max + Vec2(inset);
    mesh.quad({lo.x, lo.y}, {hi.x, ilo.y}, {0, 0}, {1, 1}, colour, nullptr);
    mesh.quad({lo.x, ihi.y}, {hi.x, hi.y}, {0, 0}, {1, 1}, colour, nullptr);
    mesh.quad({lo.x, ilo.y}, {ilo.x, ihi.y}, {0, 0}, {1, 1}, colour, nullptr);
    mesh.quad({ihi.x, ilo.y}, {hi.x, ihi.y}, {0, 0}, {1, 1}, colour, nullptr);
}

void focusRing(UiMeshBuilder& mesh, const RectGeometry& g, float alpha) {
    mesh.setGeometry(g);
    Vec4 edge = kRingEdgeColour, band = kRingColour;
    edge.a *= alpha;
    band.a *= alpha;
    frame(mesh, g.rect, kRingGap + kRingWidth, kRingEdge, edge);
    frame(mesh, g.rect, kRingGap, kRingWidth, band);
}

} // namespace

void buildUiDrawList(Scene& scene, int screenWidth, int screenHeight, UiDrawList& list) {
    list.clear();
    UiSystem& ui = scene.system<UiSystem>();
    ui.refresh();
    UiMeshBuilder mesh(list);
    // The ring goes over the canvas of its control, once the canvas is drawn.
    const Selectable* focus =
        ui.focusRingShown() && ui.keyFocus() && ui.focusable(*ui.keyFocus()) ? ui.keyFocus() : nullptr;
    for (Canvas* canvas : ui.canvases()) {
        mesh.setClip(canvas->clipRect(screenWidth, screenHeight));
        std::optional<std::pair<RectGeometry, float>> ring;
        ui.walk(*canvas, screenWidth, screenHeight, [&](const UiVisit& v) {
            if (v.alpha <= 0) return;
            if (focus && &v.node == &focus->node()) ring.emplace(v.geometry, v.alpha);
            for (Graphic* g : v.node.getComponents<Graphic>()) {
                if (!g->enabled()) continue;
                mesh.setGeometry(v.geometry);
                g->populate(mesh, v.alpha);
            }
            for (const Node* n = &v.node; n; n = n->parent())
                if (n->tag() == kUiBackdropTag) {
                    list.backdropIndices = list.indices.size();
                    break;
                }
        });
        if (ring) focusRing(mesh, ring->first, ring->second);
    }
}

} // namespace pv
