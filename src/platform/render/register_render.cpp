#include "platform/register_types.h"

namespace pv {

void registerRenderTypes() {}

} // namespace pv
