#include "platform/app/kept_interface.h"

#include "platform/app/frame_drawer.h"
#include "platform/core/log.h"
#include "platform/render/gl_context.h"
#include "platform/render/overlay_region.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

#include <epoxy/gl.h>

namespace pv {

namespace {

std::vector<uint32_t> updatesOf(const UiDrawList& list) {
    std::vector<uint32_t> out;
    out.reserve(list.commands.size());
    for (const UiDrawCommand& c : list.commands)
        out.push_back(c.texture ? c.texture->updates() : 0);
    return out;
}

// Whether the list's pictures were updated in place since they were counted in updates.
bool sameUpdates(const UiDrawList& list, const std::vector<uint32_t>& updates) {
    if (list.commands.size() != updates.size()) return false;
    for (size_t i = 0; i < updates.size(); ++i) {
        const UiDrawCommand& c = list.commands[i];
        if ((c.texture ? c.texture->updates() : 0) != updates[i]) return false;
    }
    return true;
}

// A texture of the screen's size made again when the size changes; null when it cannot be made.
bool ensure(std::shared_ptr<RenderTexture>& t, int width, int height, int depthBits) {
    if (!t || t->width() != width || t->height() != height)
        t = RenderTexture::create(width, height, depthBits);
    if (!t->framebuffer()) t.reset();
    return t != nullptr;
}

// Part of the list drawn into a texture cleared to colour first.
void drawLayer(Renderer& renderer, RenderTexture& into, const UiDrawList& list, size_t from, size_t to,
               float clearAlpha) {
    renderer.setScreenTarget(into.framebuffer(), into.width(), into.height());
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer());
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, clearAlpha);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.drawUi(list, from, to);
}

} // namespace

bool KeptInterface::fits(const Renderer& renderer) const {
    return composed_ && gl::alive(glGeneration_) && composed_->width() == renderer.screenWidth() &&
           composed_->height() == renderer.screenHeight();
}

bool KeptInterface::holds(const UiDrawList& list, const Renderer& renderer) const {
    return fits(renderer) && sameDrawList(list, list_) && sameUpdates(list, textureUpdates_);
}

bool KeptInterface::keep(Renderer& renderer, const UiDrawList& list) {
    const int w = renderer.screenWidth(), h = renderer.screenHeight();
    if (!gl::alive(glGeneration_)) release(); // textures of a context that is gone
    // Only the composed picture needs depth: the overlay cameras test their particles against it.
    if (!ensure(backdrop_, w, h, 0) || !ensure(controls_, w, h, 0) || !ensure(composed_, w, h, 16)) {
        log("kept interface at ", w, "x", h, ": no framebuffer; drawing every frame in full");
        release();
        return false;
    }
    glGeneration_ = gl::generation();
    // Nothing drawn yet: whether the program that draws the kept pictures back builds.
    if (!renderer.drawPicture(*composed_, {}, false)) {
        release();
        return false;
    }
    const unsigned screen = renderer.screenFramebuffer();
    // Under the backdrop lies black, as on the screen; the controls lie over nothing.
    drawLayer(renderer, *backdrop_, list, 0, list.backdropIndices, 1);
    drawLayer(renderer, *controls_, list, list.backdropIndices, list.indices.size(), 0);
    renderer.setScreenTarget(screen, w, h);
    list_ = list;
    textureUpdates_ = updatesOf(list);
    composedYet_ = false;
    return true;
}

bool KeptInterface::drawFrame(Renderer& renderer, Scene& scene, bool showScreen) {
    const int w = renderer.screenWidth(), h = renderer.screenHeight();
    ScreenTiles now(w, h);
    markOverlayDrawing(scene, now);
    ScreenTiles redraw = now;
    redraw.include(lastOverlay_);
    if (!composedYet_) redraw.markAll();
    lastOverlay_ = std::move(now);
    renderer.beginKeptFrame(scene);
    if (redraw.empty() && !showScreen) return false;
    if (!redraw.empty()) {
        const std::vector<glm::ivec4> rects = redraw.rects();
        const unsigned screen = renderer.screenFramebuffer();
        renderer.setScreenTarget(composed_->framebuffer(), w, h);
        // Where overlays draw now or drew before: the backdrop again, the overlays, the controls.
        renderer.drawPicture(*backdrop_, rects, false);
        renderer.drawOverlays(scene);
        renderer.drawPicture(*controls_, rects, true);
        renderer.setScreenTarget(screen, w, h);
        composedYet_ = true;
    }
    renderer.showPicture(*composed_);
    return true;
}

void KeptInterface::release() {
    backdrop_.reset();
    controls_.reset();
    composed_.reset();
    list_.clear();
    textureUpdates_.clear();
    lastOverlay_ = {};
    composedYet_ = false;
}

} // namespace pv
