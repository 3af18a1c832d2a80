// What a run with a window does once the window is open, on the desktop and in the browser
// alike: the renderer on the window's drawable, the frame drawer, text input, then the scene and
// the screen it starts on.
#pragma once

#include "platform/app/application.h"

#include <string>

namespace pv {

class Window;
struct FrameDrawState;

// False when the renderer (said on stderr) or the scene (in the log) could not start. The frame
// drawer fills drawn, when given, after each frame.
bool startWindowScene(Engine& engine, Window& win, const AppOptions& opts, const GameHooks& hooks,
                      const std::string& scene, FrameDrawState* drawn = nullptr);

} // namespace pv
