#include "platform/register_types.h"

namespace pv {

void registerAudioTypes() {}

} // namespace pv
