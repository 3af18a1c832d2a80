#include "platform/register_types.h"

namespace pv {

void registerUiTypes() {}

} // namespace pv
