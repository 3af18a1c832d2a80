// Pinvale 3D: ten-pin bowling.
#include "game_types.h"
#include "platform/app/application.h"

int main(int argc, char** argv) {
    pv::GameHooks hooks;
    hooks.registerTypes = registerGameTypes;
    hooks.firstScene = "sandbox";
    return pv::runApplication(argc, argv, hooks);
}
