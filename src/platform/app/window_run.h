// The two runs that draw: the window (play) and --screenshot (offscreen picture).
#pragma once

#include "platform/app/application.h"

namespace pv {

// Opens the window, starts the scene and runs frames until the window closes or the game quits.
int runWindowed(Engine& engine, const AppOptions& opts, const GameHooks& hooks, const std::string& scene);
// Renders the scene offscreen for --frames frames (fixed 1/60 s) and writes --screenshot.
int runScreenshot(Engine& engine, const AppOptions& opts, const GameHooks& hooks, const std::string& scene);

} // namespace pv
