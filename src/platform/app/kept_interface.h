// KeptInterface: the picture of an interface that hides the whole screen, kept while its
// triangles stay the same. Its backdrop and its controls (colour premultiplied by coverage, over
// nothing) are drawn once into textures of their own, and the screen as composed into a third.
// A frame then redraws only the tiles that the overlay cameras (particles over the menus) draw
// into now or drew into the frame before, and shows the composed picture; when neither draws
// anything, nothing changed and nothing is drawn.
#pragma once

#include "platform/render/screen_tiles.h"
#include "platform/render/ui_draw_list.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pv {

class Renderer;
class RenderTexture;
class Scene;

class KeptInterface {
public:
    // Whether the layers kept are those of this list at the renderer's screen size, in the
    // current GL context.
    bool holds(const UiDrawList& list, const Renderer& renderer) const;
    // Draws the list's layers into the kept textures; false (nothing kept) when they cannot be
    // made or drawn.
    bool keep(Renderer& renderer, const UiDrawList& list);
    // Draws one frame from the kept layers onto the renderer's screen target. Returns whether
    // anything was drawn there: false when nothing moved since the last frame and showScreen is
    // not set (a window that needs its picture again sets it).
    bool drawFrame(Renderer& renderer, Scene& scene, bool showScreen);
    void release();

private:
    bool fits(const Renderer& renderer) const;

    UiDrawList list_;
    std::vector<uint32_t> textureUpdates_; // of the list's textures, in command order
    std::shared_ptr<RenderTexture> backdrop_, controls_, composed_;
    uint32_t glGeneration_ = 0;
    // What the overlay cameras drew into in the last frame; everything before the first.
    ScreenTiles lastOverlay_;
    bool composedYet_ = false;
};

} // namespace pv
