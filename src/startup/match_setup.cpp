/*
 * Turns a match label into mode and player count and back, and drives the controller from outside.
 * loadGameScene steps frames until findController accepts the controller; startMatch then needs
 * that non-null result.
 */
#include "startup/match_setup.h"

#include "match/mainScript.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace pvgame {

pv::Result<MatchKind> parseMatchKind(const std::string& text) {
    if (text == "single") return MatchKind{mainScript::NORMAL, 1, text};
    if (text == "vs-cpu") return MatchKind{mainScript::VS_CPU, 2, text};
    // The length test comes first, so text[5] exists: "pass:3" gives '3' - '0' = 3, while
    // "pass:10" has seven characters and is refused.
    if (text.size() == 6 && text.rfind("pass:", 0) == 0 && text[5] >= '2' && text[5] <= '4')
        return MatchKind{mainScript::NORMAL, text[5] - '0', text};
    return pv::makeError("match kind '" + text + "': expected single, vs-cpu or pass:N with N from 2 to 4");
}

std::string matchLabel(const mainScript& game) {
    // Tested before the count, as a vs-cpu match has two players and would otherwise read
    // "pass:2".
    if (game.gameMode == mainScript::VS_CPU) return "vs-cpu";
    return mainScript::playerCount <= 1 ? "single" : "pass:" + std::to_string(mainScript::playerCount);
}

mainScript* findController(pv::Engine& engine) {
    pv::Scene* scene = engine.scene();
    pv::Node* ball = scene ? scene->find("ball") : nullptr;
    mainScript* game = ball ? ball->getComponent<mainScript>() : nullptr;
    // Null also means "not yet": the safe-point callbacks in game_modes.cpp return false on it.
    return game && game->started() && game->sceneBound() ? game : nullptr;
}

mainScript* loadGameScene(pv::Engine& engine, std::string& err) {
    if (!pv::startScene(engine, "1")) {
        err = "the game scene \"1\" could not be loaded (see the log above)";
        return nullptr;
    }
    // The controller starts in the first frame.
    for (int i = 0; i < 3; ++i) {
        if (mainScript* game = findController(engine)) return game;
        engine.frame(pv::kHeadlessFrameStep);
    }
    // The loop looks before each of its three frames; this look covers the third.
    if (mainScript* game = findController(engine)) return game;
    err = "the game scene \"1\" has no mainScript on its node \"ball\", or lacks nodes the game needs (see "
          "the log above)";
    return nullptr;
}

void startMatch(mainScript& game, const MatchKind& kind) {
    game.setGameMode(kind.gameMode);
    game.setPlayerCount(kind.playerCount);
    // A start from the name entry lays out one scorecard tab per player; so does a tool's.
    game.layoutNameTabs();
    game.startGame();
}

} // namespace pvgame
