/*
 * Calls the four module registrations in turn; a static flag makes repeat calls return at once.
 */
#include "platform/register_types.h"

namespace pv {

void registerPlatformTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPhysicsTypes();
    registerRenderTypes();
    registerUiTypes();
    registerAudioTypes();
}

} // namespace pv
