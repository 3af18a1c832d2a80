// Pinvale 3D: ten-pin bowling.
#include "cli/game_modes.h"

int main(int argc, char** argv) {
    return pv::runApplication(argc, argv, pvgame::gameHooks());
}
