#include "platform/app/frame_drawer.h"

#include "platform/app/kept_interface.h"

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
    // An empty list's data() may be null, which memcmp must not be given even for no bytes.
    return (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(UiVertex)) == 0) &&
           (a.indices.empty() ||
            std::memcmp(a.indices.data(), b.indices.data(), a.indices.size() * sizeof(uint32_t)) == 0);
}

std::function<void(Scene&)> frameDrawer(Renderer& renderer, std::function<void()> beforeEachFrame,
                                        std::function<void()> afterEachFrame, FrameDrawState* state,
                                        bool keepPicture) {
    // Two lists for the run, this frame's and the last one's: their buffers are reused from frame
    // to frame.
    auto ui = std::make_shared<UiDrawList>();
    auto last = std::make_shared<UiDrawList>();
    auto kept = std::make_shared<KeptInterface>();
    // Whether the screen shows the kept picture already (the last frame was drawn from it).
    auto shown = std::make_shared<bool>(false);
    return [&renderer, ui, last, kept, shown, state, keepPicture, before = std::move(beforeEachFrame),
            after = std::move(afterEachFrame)](Scene& scene) {
        if (before) before();
        // The interface first: a menu that hides the whole screen spares the scene's cameras.
        buildUiDrawList(scene, renderer.screenWidth(), renderer.screenHeight(), *ui);
        const bool hidden = coversScreen(*ui, renderer.screenWidth(), renderer.screenHeight());
        const bool unchanged = sameDrawList(*ui, *last);
        // The picture is kept from the second frame alike on: a change shows in its own frame,
        // drawn in full, and an animation is not kept frame after frame.
        const bool fromKept =
            keepPicture && hidden && (kept->holds(*ui, renderer) || (unchanged && kept->keep(renderer, *ui)));
        bool drew = true;
        if (fromKept) {
            drew = kept->drawFrame(renderer, scene, !*shown || (state && state->showAgain));
        } else {
            // The scene shows: its frames are not kept, and the textures go.
            if (!hidden) kept->release();
            renderer.drawFrame(scene, hidden);
            // Particles of the overlay cameras go over the menu's backdrop, under its controls.
            renderer.drawUi(*ui, 0, ui->backdropIndices);
            renderer.drawOverlays(scene);
            renderer.drawUi(*ui, ui->backdropIndices, ui->indices.size());
        }
        *shown = fromKept;
        if (state) {
            state->sceneHidden = hidden;
            state->interfaceUnchanged = unchanged;
            state->keptPicture = fromKept;
            state->drewScreen = drew;
            if (drew) state->showAgain = false;
        }
        std::swap(*ui, *last);
        if (after) after();
    };
}

} // namespace pv
