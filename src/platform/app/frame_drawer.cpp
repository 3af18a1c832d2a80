#include "platform/app/frame_drawer.h"

#include "platform/render/renderer.h"
#include "platform/ui/draw_list.h"

#include <memory>

namespace pv {

std::function<void(Scene&)> frameDrawer(Renderer& renderer, std::function<void()> beforeEachFrame,
                                        std::function<void()> afterEachFrame) {
    // One list for the run: its buffers are reused from frame to frame.
    auto ui = std::make_shared<UiDrawList>();
    return [&renderer, ui, before = std::move(beforeEachFrame),
            after = std::move(afterEachFrame)](Scene& scene) {
        if (before) before();
        // The interface first: a menu that hides the whole screen spares the scene's cameras.
        buildUiDrawList(scene, renderer.screenWidth(), renderer.screenHeight(), *ui);
        renderer.drawFrame(scene, coversScreen(*ui, renderer.screenWidth(), renderer.screenHeight()));
        // Particles of the overlay cameras go over the menu's backdrop, under its controls.
        renderer.drawUi(*ui, 0, ui->backdropIndices);
        renderer.drawOverlays(scene);
        renderer.drawUi(*ui, ui->backdropIndices, ui->indices.size());
        if (after) after();
    };
}

} // namespace pv
