// Application: turns the command line into a run. Headless runs, the window and offscreen
// pictures all drive the same Engine::frame.
#pragma once

#include "platform/app/command_line.h"

#include <functional>
#include <string>
#include <vector>

namespace pv {

class Engine;

// What the game adds to a run: its options, its types, its own modes and its scene.
struct GameHooks {
    // Reads the options the engine does not know (see OptionParser), and lists them for --help.
    OptionParser parseOption;
    std::string usage;
    // Checks the game's options against the engine's once the whole line is read; an error
    // exits with 2. True when one of the game's own modes takes the run (runGameMode answers
    // with an exit code), so that the engine's options are judged by the game.
    std::function<Result<bool>(const AppOptions&)> checkOptions;
    std::function<void()> registerTypes;
    // Runs the game's own modes; returns an exit code, or -1 to go on with the engine's run.
    std::function<int(Engine&, const AppOptions&)> runGameMode;
    std::string firstScene = "splash";
    // The first scene for these options, when it depends on them (else firstScene).
    std::function<std::string(const AppOptions&)> chooseScene;
    // Shows a named screen of the game once the scene has started (--screen NAME; checkOptions
    // refuses a name the game does not have).
    std::function<void(Engine&, const std::string&)> showScreen;
    // True for runs whose results must not reach a store on disk (checks, tools), which then
    // keep the store in memory unless --data-dir names a folder.
    std::function<bool(const AppOptions&)> storeInMemory;
};

int runApplication(int argc, char** argv, const GameHooks& hooks);

// The run-wide services: audio device, HTTP client, preferences store, host bridge. Headless
// runs, and those the game names, keep the store in memory unless --data-dir is given.
void installServices(Engine& engine, const AppOptions& opts, bool storeInMemory = false);

// Loads a scene by name and makes it current; false (with a log line) when it cannot be loaded.
bool startScene(Engine& engine, const std::string& name);

// Runs n frames of fixed 1/60 s without drawing; stops early when the game asks to quit.
void runHeadlessFrames(Engine& engine, int frames);

// --screen, once the scene has started.
void showStartScreen(Engine& engine, const AppOptions& opts, const GameHooks& hooks);

} // namespace pv
