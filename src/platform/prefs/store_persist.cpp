#include "platform/prefs/store_persist.h"

namespace pv {

// On the desktop the committed write is on the disk already.
void persistStore() {}

} // namespace pv
