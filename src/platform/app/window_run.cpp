#include "platform/app/window_run.h"

#include "platform/app/frame_drawer.h"
#include "platform/app/input_listener.h"
#include "platform/app/offscreen.h"
#include "platform/app/window.h"
#include "platform/app/window_control.h"
#include "platform/app/window_memory.h"
#include "platform/app/window_scene.h"
#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace pv {

namespace {
// Frames of a still menu before it is drawn at its idle rate, that rate, and the frames in a row
// in which its interface must change to bring back the full rate.
constexpr int kStillFramesBeforeIdle = 20;
constexpr int kIdleMenuFrameRate = 20;
constexpr int kChangedFramesToWake = 3;
} // namespace

int runWindowed(Engine& engine, const AppOptions& opts, const GameHooks& hooks, const std::string& scene) {
    // A recorded session keeps its window size and runs at the fixed step, as its replay will.
    InputListener* listener = engine.service<InputListener>();
    PrefsStore* prefs = engine.service<PrefsStore>();
    WindowDesc wd;
    if (opts.width > 0) {
        wd.width = opts.width;
        wd.height = opts.height;
    } else if (!listener) {
        // As the player left it, else as large as the screen holds.
        wd.fitScreen = true;
        if (prefs) {
            if (auto saved = loadWindowPlacement(*prefs)) wd.saved = saved->client;
            wd.fullscreen = prefs->getInt(kFullscreenKey, 0) == 1;
        }
    }
    wd.resizable = !listener;
    wd.vsync = !listener;
    if (auto icon = engine.resources().resolve("icons/pinvale3d-64", {".png"})) wd.icon = *icon;
    auto window = Window::open(wd);
    if (!window) {
        std::cerr << "pinvale3d: " << window.error()
                  << "\n  (run under a display, or use --headless / --screenshot, which need none)\n";
        return 1;
    }
    Window& win = **window;
    log("window ", win.drawableWidth(), "x", win.drawableHeight(), ", ", win.glDescription());
    // A recording replays only its input: a pause or a skipped frame that came from the window
    // manager would not replay, so a recorded session has no lifecycle and runs every frame.
    Lifecycle* lifecycle = listener ? nullptr : &engine.setService(std::make_unique<Lifecycle>());
    WindowControl& control = engine.setService(std::make_unique<WindowControl>());
    control.fullscreen = win.fullscreen();
    control.setFullscreen = [&win](bool on) { win.setFullscreen(on); };
    // The window goes before the engine: whatever asks later finds a window that is not there.
    struct Detach {
        WindowControl& c;
        ~Detach() {
            c.setFullscreen = [](bool) {};
        }
    } detach{control};
    // A recorded session's window keeps its size; nothing of it is remembered.
    auto remember = [&] {
        if (win.fullscreen() != control.fullscreen) {
            control.fullscreen = win.fullscreen();
            if (control.onFullscreenChanged) control.onFullscreenChanged(control.fullscreen);
        }
        if (prefs && !listener) saveWindowPlacement(*prefs, win.placement());
    };
    FrameDrawState drawn;
    if (!startWindowScene(engine, win, opts, hooks, scene, &drawn)) return 1;

    // PV_LOG_INPUT=1 logs pointer and back-key edges, to check a desktop's event path.
    const char* logInput = std::getenv("PV_LOG_INPUT");
    const bool traceInput = logInput && *logInput == '1';
    int stillFrames = 0, changedFrames = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!engine.quitRequested()) {
        if (listener) listener->frameBegins(engine);
        if (!win.pollEvents(engine, listener)) break;
        remember();
        if (lifecycle && !lifecycle->drawing()) {
            // Minimised or hidden: no frames, no drawing; sleep until the window manager calls.
            // The game clock skips the time away (as a paused phone app does).
            win.waitForEvent(250);
            last = Clock::now();
            continue;
        }
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (win.takeExposed()) drawn.showAgain = true;
        engine.frame(listener ? kHeadlessFrameStep : dt);
        if (traceInput) {
            const Input& in = engine.input();
            Vec2 p = in.pointerPosition();
            if (in.pointerDownThisFrame()) log("input: pointer down at ", p.x, ", ", p.y);
            if (in.pointerUpThisFrame()) log("input: pointer up at ", p.x, ", ", p.y);
            if (in.backKeyReleased()) log("input: back key");
        }
        // A frame in which nothing changed leaves the picture shown as it is.
        if (drawn.drewScreen) win.present();
        // A menu on which nothing but particles has moved for a while is drawn at a lower rate
        // (its particles are all that a full rate would show) until the next input event or an
        // animation of the interface; a lone change (a counter's text) keeps it slow.
        if (drawn.stillMenu()) {
            ++stillFrames;
            changedFrames = 0;
        } else if (++changedFrames >= kChangedFramesToWake) {
            stillFrames = 0;
        }
        const bool idle = !listener && stillFrames >= kStillFramesBeforeIdle;
        // Cap at the target rate when vsync is off or slower than asked; a recording at the
        // rate of its fixed step, so that its game runs at the speed of the clock.
        const int target = idle ? kIdleMenuFrameRate : engine.time().targetFrameRate;
        const double period = listener ? double(kHeadlessFrameStep) : target > 0 ? 1.0 / target : 0.0;
        if (period > 0) {
            auto frameEnd =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            if (idle) {
                // Woken at once by input: the frame after it is drawn at the full rate.
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(frameEnd - Clock::now());
                if (left.count() > 0 && SDL_WaitEventTimeout(nullptr, int(left.count()))) stillFrames = 0;
            } else if (Clock::now() < frameEnd) {
                std::this_thread::sleep_until(frameEnd);
            }
        }
    }
    remember();
    if (listener) listener->sessionEnds(engine);
    engine.setDrawer({});
    return engine.exitCode();
}

int runScreenshot(Engine& engine, const AppOptions& opts, const GameHooks& hooks, const std::string& scene) {
    int w = opts.width > 0 ? opts.width : engine.desc().screenWidth;
    int h = opts.height > 0 ? opts.height : engine.desc().screenHeight;
    auto off = Offscreen::open(engine, w, h);
    if (!off) {
        // Either the context (the message says so) or the renderer, e.g. a shader that does not compile.
        std::cerr << "pinvale3d: " << off.error() << "\n";
        return 1;
    }
    if (!startScene(engine, scene)) return 1;
    showStartScreen(engine, opts, hooks);
    int frames = opts.frames < 0 ? 10 : std::max(1, opts.frames);
    for (int i = 0; i < frames && !engine.quitRequested(); ++i)
        engine.frame(pv::kHeadlessFrameStep);
    auto saved = (*off)->savePng(opts.screenshot);
    engine.setDrawer({});
    if (!saved) {
        std::cerr << "pinvale3d: " << saved.error() << "\n";
        return 1;
    }
    std::cout << "wrote " << opts.screenshot << " (" << w << "x" << h << ", " << frames << " frames)\n";
    return 0;
}

} // namespace pv
