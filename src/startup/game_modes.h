// The game's side of a run: its options, its own modes (--rolls, --autoplay, --replay, --record
// and the development --quick-start) and --screen, handed to the application as GameHooks.
#pragma once

#include "platform/app/application.h"

#include <string>

namespace pvgame {

struct CliOptions;

// An exit code, or -1 when the engine's run (window, headless frames, picture) should go on.
int runGameMode(pv::Engine& engine, const pv::AppOptions& app, const CliOptions& cli);

// Shows the named screen once the controller has started ("InGame" starts a one-player game).
void showScreen(pv::Engine& engine, const std::string& screen);

// Everything the application needs from the game, with the game's options kept in the hooks.
pv::GameHooks gameHooks();

} // namespace pvgame
