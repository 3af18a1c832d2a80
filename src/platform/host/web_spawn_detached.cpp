// In the browser there are no processes: the opener's address goes to a new browsing context
// (a tab, or on a phone the app that handles market:// and fb:// addresses).
#include "platform/host/open_url.h"

#include "platform/core/log.h"

#include <emscripten.h>

namespace pv {

int spawnDetached(const std::vector<std::string>& argv) {
    log("cannot start ", argv.empty() ? std::string() : argv[0], ": no processes in the browser");
    return -1;
}

bool launchDetached(const std::vector<std::string>& argv) {
    if (argv.size() != 2 || argv[0] != "xdg-open") return spawnDetached(argv) > 0;
    // The address passed the check before it came here: no quotes, no spaces, no script scheme.
    return EM_ASM_INT(
               {
                   var opened = window.open(UTF8ToString($0), '_blank');
                   if (opened) opened.opener = null;
                   return opened ? 1 : 0;
               },
               argv[1].c_str()) != 0;
}

} // namespace pv
