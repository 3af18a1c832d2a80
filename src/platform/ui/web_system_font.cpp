// The page carries one interface face, subset to the game's texts and the common hanzi
// (scripts/web-font.sh); every family asked for is that face.
#include "platform/ui/font.h"

#include <filesystem>

namespace pv {

namespace {
constexpr const char* kPageFont = "/fonts/interface.otf";
}

Result<SystemFont> findSystemFont(const std::string& family) {
    std::error_code ec;
    if (!std::filesystem::exists(kPageFont, ec))
        return makeError("the page has no interface font (" + std::string(kPageFont) + ") for '" + family +
                         "'");
    return SystemFont{kPageFont, 0};
}

} // namespace pv
