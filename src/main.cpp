// Pinvale 3D: ten-pin bowling.
#include "cli/game_modes.h"
#include "cli/game_types.h"
#include "platform/app/application.h"

#include <string>

int main(int argc, char** argv) {
    pv::GameHooks hooks;
    hooks.registerTypes = registerGameTypes;
    hooks.runGameMode = pvgame::runGameMode;
    hooks.showScreen = pvgame::showScreen;
    // The game scene; built as a string first (GCC 12 misreads assigning a one-letter literal).
    hooks.firstScene = std::string(1, '1');
    return pv::runApplication(argc, argv, hooks);
}
