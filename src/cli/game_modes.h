// The game's own command-line modes, run through the application's game hooks: --rolls,
// --autoplay and the development --quick-start, plus --screen for offscreen pictures.
#pragma once

#include <string>

namespace pv {
class Engine;
struct AppOptions;
} // namespace pv

namespace pvgame {

// An exit code, or -1 when the normal run (window, headless frames, picture) should go on.
int runGameMode(pv::Engine& engine, const pv::AppOptions& opts);

// Shows the named screen once the controller has started ("InGame" starts a one-player game).
void showScreen(pv::Engine& engine, const std::string& screen);

} // namespace pvgame
