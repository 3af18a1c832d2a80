// Application: turns the command line into a run. Headless runs, the window and offscreen
// pictures all drive the same Engine::frame.
#pragma once

#include "platform/app/command_line.h"

#include <functional>
#include <string>
#include <vector>

namespace pv {

class Engine;

// What the game adds to a run: its types, its own modes (--rolls, --autoplay) and its scene.
struct GameHooks {
    std::function<void()> registerTypes;
    // Handles the options only the game knows; returns an exit code, or -1 to go on.
    std::function<int(Engine&, const AppOptions&)> runGameMode;
    std::string firstScene = "splash";
    // Shows a named screen of the game after the scene has started (--screen NAME).
    std::function<void(Engine&, const std::string&)> showScreen;
};

int runApplication(int argc, char** argv, const GameHooks& hooks);

// The run-wide services: audio device, HTTP client, preferences store, host bridge.
void installServices(Engine& engine, const AppOptions& opts);

// Loads a scene by name and makes it current; false (with a log line) when it cannot be loaded.
bool startScene(Engine& engine, const std::string& name);

// Runs n frames of fixed 1/60 s without drawing; stops early when the game asks to quit.
void runHeadlessFrames(Engine& engine, int frames);

} // namespace pv
