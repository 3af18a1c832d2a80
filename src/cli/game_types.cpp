/*
 * Registers the platform's types first, then the game's own behaviours, each under the name given
 * here as a string.
 */
#include "cli/game_types.h"

#include "match/fallTrigger.h"
#include "match/mainScript.h"
#include "platform/core/reflection.h"
#include "platform/register_types.h"
#include "render/overheadMonitor.h"

void registerGameTypes() {
    pv::registerPlatformTypes();
    pv::types().add<mainScript>("mainScript");
    pv::types().add<fallTrigger>("fallTrigger");
    pv::types().add<overheadMonitor>("overheadMonitor");
}
