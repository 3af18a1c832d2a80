// In the browser the store's folder is an IDBFS mount (the page mounts it and loads it before
// the game starts); each committed write is copied to IndexedDB at once, so a reload or a
// closed tab keeps it.
#include "platform/prefs/store_persist.h"

#include <emscripten.h>

namespace pv {

void persistStore() {
    EM_ASM({
        if (Module.pvSyncing) {
            Module.pvSyncAgain = true;
            return;
        }
        Module.pvSyncing = true;
        var done = function(err) {
            if (err) console.warn('preferences store: IndexedDB write failed: ' + err);
            Module.pvSyncing = false;
            if (Module.pvSyncAgain) {
                Module.pvSyncAgain = false;
                _pinvale_persist_again();
            }
        };
        FS.syncfs(false, done);
    });
}

} // namespace pv

// A write that came while the last copy was on its way goes in one more copy.
extern "C" EMSCRIPTEN_KEEPALIVE void pinvale_persist_again() {
    pv::persistStore();
}
