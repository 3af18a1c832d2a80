/*
 * Picks the run the command line asks for. Rolls and autoplay run here and give an exit code,
 * while quick start only queues a match and returns -1. That match and showScreen both wait in an
 * atSafePoint callback, which returns false as long as findController finds no controller.
 */
#include "cli/game_modes.h"

#include "cli/autoplay.h"
#include "cli/match_setup.h"
#include "cli/rolls.h"
#include "match/mainScript.h"
#include "platform/app/command_line.h"
#include "platform/core/engine.h"

#include <iostream>

namespace pvgame {

int runGameMode(pv::Engine& engine, const pv::AppOptions& opts) {
    // Refused before either one runs, with the same code 2 as a bad quick-start kind.
    if (!opts.rolls.empty() && !opts.autoplay.empty()) {
        std::cerr << "pinvale3d: --rolls and --autoplay are two different runs; give one\n";
        return 2;
    }
    if (!opts.rolls.empty()) return runRolls(engine, opts.rolls, std::cout, std::cerr);
    if (!opts.autoplay.empty()) {
        // A seed given in the options wins, even 0; otherwise the engine's own is used.
        const uint32_t seed = opts.seed.value_or(engine.desc().seed);
        return runAutoplay(engine, opts.autoplay, opts.games, seed, std::cout, std::cerr).exitCode;
    }
    if (!opts.quickStart.empty()) {
        auto kind = parseMatchKind(opts.quickStart);
        if (!kind) {
            std::cerr << "pinvale3d: --quick-start: " << kind.error() << "\n";
            return 2;
        }
        // The game starts as soon as the scene's controller has run its start-up.
        engine.atSafePoint([&engine, k = *kind] {
            mainScript* game = findController(engine);
            if (!game) return false;
            startMatch(*game, k);
            return true;
        });
    }
    return -1;
}

void showScreen(pv::Engine& engine, const std::string& screen) {
    engine.atSafePoint([&engine, screen] {
        mainScript* game = findController(engine);
        if (!game) return false;
        // Playing needs a started match, not just a screen switch.
        if (screen == "InGame") {
            game->showHelpScreen = false;
            startMatch(*game, MatchKind{mainScript::NORMAL, 1, "single"});
        } else {
            game->switchScreen(screen);
        }
        return true;
    });
}

} // namespace pvgame
