// Window: the SDL window with its OpenGL 3.3 core context (through libepoxy), or an OpenGL ES
// 3.0 context, the API a phone offers (Mesa gives one through EGL), so that path is tested and
// not only written. Portrait 540 x 960 by default, resizable, high-DPI aware. With
// SDL_VIDEODRIVER=offscreen the same code gets an EGL context without any display; the window is
// then hidden and pictures go to a framebuffer.
#pragma once

#include "platform/core/result.h"
#include "platform/input/sdl_input.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace pv {

class Engine;
class InputListener;

enum class GlApi { Desktop, Es };

struct WindowDesc {
    int width = 540;
    int height = 960;
    GlApi api = GlApi::Desktop;
    bool hidden = false;
    bool vsync = true;
    bool resizable = true;
    std::string title = "Pinvale 3D";
};

class Window {
public:
    // A clear error (what failed and SDL's reason) when there is no video device or no GL 3.3
    // (GL ES 3.0).
    static Result<std::unique_ptr<Window>> open(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's queue into the engine's input (showing each input event to listener, when
    // given); a resize updates the engine's screen size. Returns false once the window was
    // asked to close.
    bool pollEvents(Engine& engine, InputListener* listener = nullptr);
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    const PointerMapping& pointerMapping() const { return mapping_; }
    void present();
    // The GL version and renderer strings, for the log.
    std::string glDescription() const;

private:
    Window() = default;
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawW_ = 1, drawH_ = 1;
    PointerMapping mapping_;
    SdlInputMapper mapper_;
};

} // namespace pv
