// Walks every active canvas in drawing order and lets each graphic append its triangles.
#include "platform/ui/draw_list.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace pv {

void buildUiDrawList(Scene& scene, int screenWidth, int screenHeight, UiDrawList& list) {
    list.clear();
    UiSystem& ui = scene.system<UiSystem>();
    ui.refresh();
    UiMeshBuilder mesh(list);
    for (Canvas* canvas : ui.canvases())
        ui.walk(*canvas, screenWidth, screenHeight, [&](const UiVisit& v) {
            if (v.alpha <= 0) return;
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
}

} // namespace pv
