#include "platform/app/frame_drawer.h"

#include "platform/render/renderer.h"
#include "platform/ui/draw_list.h"

#include <cstring>
#include <memory>

namespace pv {

bool sameDrawList(const UiDrawList& a, const UiDrawList& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices.size() != b.indices.size() ||
        a.commands.size() != b.commands.size())
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i) {
        const UiDrawCommand &x = a.commands[i], &y = b.commands[i];
        if (x.texture != y.texture || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount ||
            x.clip != y.clip || x.alphaTexture != y.alphaTexture)
            return false;
    }
    return std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(UiVertex)) == 0 &&
           std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(uint32_t)) == 0;
}

std::function<void(Scene&)> frameDrawer(Renderer& renderer, std::function<void()> beforeEachFrame,
                                        std::function<void()> afterEachFrame, FrameDrawState* state) {
    // One list for the run: its buffers are reused from frame to frame; the last frame's is kept
    // only when someone asks whether it changed.
    auto ui = std::make_shared<UiDrawList>();
    auto last = state ? std::make_shared<UiDrawList>() : nullptr;
    return [&renderer, ui, last, state, before = std::move(beforeEachFrame),
            after = std::move(afterEachFrame)](Scene& scene) {
        if (before) before();
        // The interface first: a menu that hides the whole screen spares the scene's cameras.
        buildUiDrawList(scene, renderer.screenWidth(), renderer.screenHeight(), *ui);
        const bool hidden = coversScreen(*ui, renderer.screenWidth(), renderer.screenHeight());
        renderer.drawFrame(scene, hidden);
        // Particles of the overlay cameras go over the menu's backdrop, under its controls.
        renderer.drawUi(*ui, 0, ui->backdropIndices);
        renderer.drawOverlays(scene);
        renderer.drawUi(*ui, ui->backdropIndices, ui->indices.size());
        if (state) {
            state->sceneHidden = hidden;
            state->interfaceUnchanged = sameDrawList(*ui, *last);
            std::swap(*ui, *last);
        }
        if (after) after();
    };
}

} // namespace pv
