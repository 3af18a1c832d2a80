#include "platform/app/offscreen.h"

#include "platform/app/frame_drawer.h"
#include "platform/app/screenshot.h"
#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"

#include <cstdlib>
#include <epoxy/gl.h>

namespace pv {

Result<std::unique_ptr<Offscreen>> Offscreen::open(Engine& engine, int width, int height, GlApi api) {
    // Offscreen whatever display there is: pictures must not depend on a desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The window only carries the context: frames go to the framebuffer made below, so its own
    // surface is kept tiny.
    WindowDesc wd;
    wd.width = 16;
    wd.height = 16;
    wd.hidden = true;
    wd.vsync = false;
    wd.api = api;
    auto window = Window::open(wd);
    if (!window) return makeError("no offscreen GL context: " + window.error());
    std::unique_ptr<Offscreen> o(new Offscreen());
    o->window_ = std::move(*window);
    o->width_ = width;
    o->height_ = height;
    o->target_ = RenderTexture::create(width, height, 24);
    if (!o->target_->framebuffer())
        return makeError("no offscreen GL context: cannot make an offscreen framebuffer");
    Renderer* existing = engine.service<Renderer>();
    if (!existing) {
        auto r = Renderer::create(engine);
        if (!r) return makeError(r.error());
        existing = &engine.setService(std::move(*r));
    } else {
        // A renderer from an earlier context: its GL objects are made again in this one.
        auto r = existing->reload();
        if (!r) return makeError(r.error());
    }
    o->renderer_ = existing;
    o->renderer_->setScreenTarget(o->target_->framebuffer(), width, height);
    engine.setScreenSize(width, height);
    // Each frame is finished before the next: the software renderer would otherwise queue the
    // binned triangles of several frames at once.
    engine.setDrawer(frameDrawer(*o->renderer_, {}, [] { glFinish(); }));
    return o;
}

Offscreen::~Offscreen() {
    target_.reset();
    window_.reset();
}

std::vector<uint8_t> Offscreen::readPixels() {
    glFinish();
    return target_->readPixels();
}

Result<void> Offscreen::savePng(const std::string& file) {
    return writePng(file, width_, height_, readPixels());
}

} // namespace pv
