// The browser's run: the canvas is the window, and each frame hands control back to the page
// until its next animation frame (the stack stays, through Asyncify). Pictures come from the
// canvas itself, so there is no offscreen run.
#include "platform/app/window_run.h"

#include "platform/app/web_page.h"
#include "platform/app/window.h"
#include "platform/app/window_scene.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <emscripten.h>

#include <chrono>
#include <iostream>

namespace pv {

namespace {

Engine* running = nullptr;

// clang-format off
EM_ASYNC_JS(void, waitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});
// clang-format on

} // namespace

Engine* webRunningEngine() {
    return running;
}

int runWindowed(Engine& engine, const AppOptions& opts, const GameHooks& hooks, const std::string& scene) {
    WindowDesc wd;
    wd.api = GlApi::Es; // WebGL 2
    wd.resizable = true;
    auto window = Window::open(wd);
    if (!window) {
        std::cerr << "pinvale3d: " << window.error() << "\n";
        return 1;
    }
    Window& win = **window;
    log("canvas ", win.drawableWidth(), "x", win.drawableHeight(), ", ", win.glDescription());
    if (!startWindowScene(engine, win, opts, hooks, scene)) return 1;

    running = &engine;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        if (!win.pollEvents(engine, nullptr)) break;
        auto now = Clock::now();
        engine.frame(std::chrono::duration<float>(now - last).count());
        last = now;
        win.present();
        web_page::frameDone();
        waitForAnimationFrame();
    }
    running = nullptr;
    engine.setDrawer({});
    return 0;
}

int runScreenshot(Engine&, const AppOptions&, const GameHooks&, const std::string&) {
    std::cerr << "pinvale3d: --screenshot is for the desktop; in the browser the canvas is the picture\n";
    return 2;
}

} // namespace pv
