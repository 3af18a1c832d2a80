#include "game_types.h"

#include "platform/register_types.h"

void registerGameTypes() {
    pv::registerPlatformTypes();
    // The game's behaviours are added here as they arrive.
}
