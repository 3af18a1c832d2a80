/*
 * Works out a per-user folder path from the environment or the password database, without creating
 * the folder.
 */
#include "platform/core/user_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace pv {

std::filesystem::path userFolder(const char* variable, const char* homeRelative) {
    const char* xdg = std::getenv(variable);
    // An unset, empty or relative value such as "data" falls through to the home folder.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "pinvale3d";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return {};
    return std::filesystem::path(home) / homeRelative / "pinvale3d";
}

} // namespace pv
