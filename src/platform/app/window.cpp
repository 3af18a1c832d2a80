#include "platform/app/window.h"

#include "platform/app/input_listener.h"
#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/render/gl_context.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <epoxy/gl.h>

namespace pv {

Result<std::unique_ptr<Window>> Window::open(const WindowDesc& desc) {
    // Mesa's drivers take the GL calls on a thread of their own when asked: state checks, vertex
    // work and triangle setup (most of a frame's cost on the software renderer) then leave the
    // game's thread. Read when the display is first opened, so before SDL's video starts. Other
    // drivers ignore the variable; one set by the user wins. Mesa would print a note that the
    // option came from the environment: ours, not the player's business.
    if (!std::getenv("mesa_glthread")) {
        setenv("mesa_glthread", "true", 0);
        setenv("MESA_DEBUG", "silent", 0);
    }
#if defined(__GLIBC__)
    // The driver's threads (its GL thread, the rasteriser's) would each take a heap of their own
    // and keep the blocks they free in it; one shared heap keeps 2-5 MB less resident. Set
    // before the context starts them.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The window manager matches the window to the menu entry (StartupWMClass) by this class.
    setenv("SDL_VIDEO_X11_WMCLASS", "pinvale3d", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return makeError(std::string("cannot start SDL video (no display and no offscreen driver?): ") +
                         SDL_GetError());
    // SDL falls back to its offscreen driver when there is no display; a window nobody can see
    // is only wanted when asked for (hidden windows, or SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!desc.hidden && driver && std::string(driver) == "offscreen" &&
        !(asked && std::string(asked) == "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return makeError("no display to open a window on (SDL found only its offscreen driver)");
    }
    const bool es = desc.api == GlApi::Es;
    const char* wanted = es ? "an OpenGL ES 3.0" : "an OpenGL 3.3 core";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> w(new Window());
    // The frame is only known once the window is shown; a title bar of this height is usual.
    const WindowFrame guess{32, 0, 0, 0};
    std::optional<WindowRect> place;
    const std::vector<WindowRect> areas = usableAreas();
    if (desc.saved) place = keepOnScreen(*desc.saved, guess, areas);
    if (!place && desc.fitScreen && !areas.empty()) place = largestPortrait(areas.front(), guess);
    const int x = place ? place->x : int(SDL_WINDOWPOS_CENTERED);
    const int y = place ? place->y : int(SDL_WINDOWPOS_CENTERED);
    w->window_ = SDL_CreateWindow(desc.title.c_str(), x, y, place ? place->w : desc.width,
                                  place ? place->h : desc.height, flags);
    if (!w->window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return makeError("cannot open a window: " + why);
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return makeError(std::string("cannot create ") + wanted + " context: " + why);
    }
    if (epoxy_gl_version() < (es ? 30 : 33) || epoxy_is_desktop_gl() == es) {
        std::string have = std::string(epoxy_is_desktop_gl() ? "OpenGL " : "OpenGL ES ") +
                           std::to_string(epoxy_gl_version() / 10) + "." +
                           std::to_string(epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(w->context_);
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        w->context_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return makeError(std::string(es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed, the driver gives " +
                         have);
    }
    gl::setContextCurrent(true, es);
    // Vsync where the driver has it; the frame loop caps the rate either way.
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    if (!desc.icon.empty()) {
        if (SDL_Surface* icon = IMG_Load(desc.icon.c_str())) {
            SDL_SetWindowIcon(w->window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // With the real frame known, a window that would reach past the usable area comes back in.
    if (place && !areas.empty()) {
        const WindowFrame real = w->frame();
        if (real.top > guess.top || real.left + real.right + real.bottom > 0) {
            if (auto fixed = keepOnScreen(*place, real, areas); fixed && !(*fixed == *place)) {
                SDL_SetWindowSize(w->window_, fixed->w, fixed->h);
                SDL_SetWindowPosition(w->window_, fixed->x, fixed->y);
            }
        }
    }
    w->rememberWindowedRect();
    // Pads plugged in now or later; without the part the game plays on from the keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        w->pads_ = std::make_unique<GamepadMapper>();
    else
        log("window: no game pads (", SDL_GetError(), ")");
    if (desc.fullscreen) w->setFullscreen(true);
    w->refreshSize();
    return w;
}

void Window::rememberWindowedRect() {
    if (fullscreen_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) rememberWindowedRect();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("window: cannot switch fullscreen: ", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    refreshSize();
}

WindowPlacement Window::placement() const {
    return {windowed_, fullscreen_};
}

std::vector<WindowRect> Window::usableAreas() {
    std::vector<WindowRect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

WindowFrame Window::frame() const {
    WindowFrame f;
    if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
    return f;
}

void Window::waitForEvent(int ms) {
    SDL_WaitEventTimeout(nullptr, ms);
}

void Window::applyPhase(Engine& engine) {
    Lifecycle* lifecycle = engine.service<Lifecycle>();
    if (!lifecycle) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const AppPhase phase = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) ? AppPhase::Background
                           : (flags & SDL_WINDOW_INPUT_FOCUS)                   ? AppPhase::Active
                                                                                : AppPhase::Inactive;
    // Keys held as the keyboard went elsewhere are let go: their releases come to another window.
    if (phase != AppPhase::Active) engine.input().releaseKeys();
    lifecycle->setPhase(phase);
}

bool Window::windowKey(const SDL_Event& e, bool& open) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const Uint16 mod = e.key.keysym.mod;
    const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0;
    const bool toggle = key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
    const bool quit = ctrl && key == SDLK_q;
    if (!toggle && !quit) return false;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (toggle) setFullscreen(!fullscreen_);
        if (quit) open = false;
    }
    return true;
}

Window::~Window() {
    if (pads_) {
        pads_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    gl::setContextCurrent(false);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::refreshSize() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    drawW_ = std::max(1, drawW_);
    drawH_ = std::max(1, drawH_);
    mapping_.scaleX = float(drawW_) / float(std::max(1, ww));
    mapping_.scaleY = float(drawH_) / float(std::max(1, wh));
    mapping_.drawableWidth = drawW_;
    mapping_.drawableHeight = drawH_;
}

bool Window::pollEvents(Engine& engine, InputListener* listener) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (windowKey(e, open)) continue;
        if (e.type == SDL_WINDOWEVENT) {
            const Uint8 what = e.window.event;
            if (what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_RESIZED) {
                refreshSize();
                engine.setScreenSize(drawW_, drawH_);
            }
            if (what == SDL_WINDOWEVENT_MOVED || what == SDL_WINDOWEVENT_RESIZED) rememberWindowedRect();
            if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SHOWN ||
                what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            // A window manager can leave fullscreen on its own (a keyboard shortcut of its own).
            fullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
            applyPhase(engine);
        }
        if (std::optional<InputEvent> input = mapper_.translate(e, mapping_)) {
            engine.input().queue(*input);
            if (listener) listener->inputEvent(engine, *input);
        }
        if (pads_)
            for (const InputEvent& input : pads_->translate(e)) {
                engine.input().queue(input);
                if (listener) listener->inputEvent(engine, input);
            }
    }
    return open;
}

void Window::present() {
    SDL_GL_SwapWindow(window_);
}

bool Window::takeExposed() {
    return std::exchange(exposed_, false);
}

std::string Window::glDescription() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return "OpenGL " + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

} // namespace pv
