#include "platform/register_types.h"

namespace pv {

void registerPhysicsTypes() {}

} // namespace pv
