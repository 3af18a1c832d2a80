#include "platform/app/window_scene.h"

#include "platform/app/frame_drawer.h"
#include "platform/app/window.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_input_host.h"

#include <SDL.h>

#include <iostream>

namespace pv {

bool startWindowScene(Engine& engine, Window& win, const AppOptions& opts, const GameHooks& hooks,
                      const std::string& scene, FrameDrawState* drawn) {
    auto renderer = Renderer::create(engine);
    if (!renderer) {
        std::cerr << "pinvale3d: " << renderer.error() << "\n";
        return false;
    }
    Renderer& r = engine.setService(std::move(*renderer));
    engine.setScreenSize(win.drawableWidth(), win.drawableHeight());
    engine.setDrawer(frameDrawer(
        r, [&r, &win] { r.setScreenTarget(0, win.drawableWidth(), win.drawableHeight()); }, {}, drawn));
    // Text input is switched on only while an input field has focus (IME candidate windows
    // otherwise pop up over the game).
    SDL_StopTextInput();
    engine.setService<TextInputHost>(std::make_unique<SdlTextInputHost>(engine));
    if (!startScene(engine, scene)) return false;
    showStartScreen(engine, opts, hooks);
    return true;
}

} // namespace pv
