// The kinds of match the command line can ask for ("single", "vs-cpu", "pass:N") and the way a
// tool starts one in the loaded game scene: through the controller's own mode, count and start.
#pragma once

#include "platform/core/result.h"

#include <string>

namespace pv {
class Engine;
}
class mainScript;

namespace pvgame {

struct MatchKind {
    int gameMode = 0; // mainScript::GAME_MODES
    int playerCount = 1;
    std::string label; // as written on the command line, and in the JSON lines
};

// "single", "vs-cpu" or "pass:N" with N from 2 to 4.
pv::Result<MatchKind> parseMatchKind(const std::string& text);
// The label of the game's current mode and player count, as parseMatchKind reads it.
std::string matchLabel(const mainScript& game);

// The controller on the node "ball" of the current scene, once it has run its start-up.
mainScript* findController(pv::Engine& engine);

// Loads the game scene and runs frames until its controller has started; null (with a message
// in err) when the scene cannot be loaded or has no controller.
mainScript* loadGameScene(pv::Engine& engine, std::string& err);

// Sets mode and count and starts a game, with the scorecard laid out as the name entry does.
void startMatch(mainScript& game, const MatchKind& kind);

} // namespace pvgame
