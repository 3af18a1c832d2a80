// After each committed write: where the store's file system is not the disk itself (the
// browser's IndexedDB), this hands the written file on to it.
#pragma once

namespace pv {

void persistStore();

} // namespace pv
