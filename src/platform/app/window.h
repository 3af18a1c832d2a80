// Window: the SDL window with its OpenGL 3.3 core context (through libepoxy), or an OpenGL ES
// 3.0 context, the API a phone offers (Mesa gives one through EGL), so that path is tested and
// not only written. Opens where WindowDesc says (window_placement.h finds the largest portrait
// size the screen holds), resizable, high-DPI aware; F11 and Alt+Enter switch desktop
// fullscreen, Ctrl+Q closes like the close button. Focus and minimising are reported to the
// engine's Lifecycle (held keys are let go when the focus goes). Game pads come and go at any
// time (sdl_gamepad.h). With
// SDL_VIDEODRIVER=offscreen the same code gets an EGL context without any display; the window is
// then hidden and pictures go to a framebuffer.
#pragma once

#include "platform/app/sdl_gamepad.h"
#include "platform/app/window_placement.h"
#include "platform/core/result.h"
#include "platform/input/sdl_input.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace pv {

class Engine;
class InputListener;

enum class GlApi { Desktop, Es };

struct WindowDesc {
    int width = 540;
    int height = 960;
    // Open at the largest portrait size the first display's usable area holds (width and
    // height unused then), or at saved (screen coordinates), moved onto a display if need be.
    bool fitScreen = false;
    std::optional<WindowRect> saved;
    bool fullscreen = false;
    // A PNG for the window's icon (none: the system's default).
    std::filesystem::path icon;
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
    // given); a resize updates the engine's screen size; focus and minimising set the engine's
    // Lifecycle phase. Returns false once the window was asked to close.
    bool pollEvents(Engine& engine, InputListener* listener = nullptr);
    // Blocks until an event arrives or ms pass (for a window in the background).
    void waitForEvent(int ms);

    // Desktop fullscreen (the display's own mode, no mode switch).
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // The windowed client rectangle and the fullscreen state, as the player left them; it
    // changes when the window is moved, resized or switched.
    WindowPlacement placement() const;
    // The usable areas of every display, and the frame the window manager puts around us.
    static std::vector<WindowRect> usableAreas();
    WindowFrame frame() const;
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    const PointerMapping& pointerMapping() const { return mapping_; }
    void present();
    // Whether the window manager lost what the window showed (uncovered, resized, shown again)
    // since the last call: the next frame must be presented even if nothing in it changed.
    bool takeExposed();
    // The GL version and renderer strings, for the log.
    std::string glDescription() const;

private:
    Window() = default;
    void refreshSize();
    void rememberWindowedRect();
    void applyPhase(Engine& engine);
    // F11, Alt+Enter and Ctrl+Q; true when the key was the window's, not the game's.
    bool windowKey(const SDL_Event& e, bool& open);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawW_ = 1, drawH_ = 1;
    bool fullscreen_ = false;
    bool exposed_ = true;
    WindowRect windowed_;
    PointerMapping mapping_;
    SdlInputMapper mapper_;
    // Game pads, while SDL's game controller part runs (closed before it stops).
    std::unique_ptr<GamepadMapper> pads_;
};

} // namespace pv
