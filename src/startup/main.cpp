// Pinvale 3D: ten-pin bowling.
#include "startup/game_modes.h"

int main(int argc, char** argv) {
    return pv::runApplication(argc, argv, pvgame::gameHooks());
}
