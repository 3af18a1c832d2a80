// The installed font of a family, found through fontconfig.
#include "platform/ui/font.h"

#include <fontconfig/fontconfig.h>

namespace pv {

// Asks fontconfig for its best match and accepts it only when it carries the requested family
// name, because FcFontMatch falls back to another font when the family is not installed. The error
// prepared in out stands unless both the name and a file are found.
Result<SystemFont> findSystemFont(const std::string& family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return makeError("fontconfig could not start");
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res;
    FcPattern* match = FcFontMatch(config, pattern, &res);
    Result<SystemFont> out =
        makeError("the font family '" + family +
                  "' is not installed (install fonts-noto-cjk and fonts-noto-core, or set "
                  "PV_FONT_FILE to a font file)");
    if (match) {
        bool sameFamily = false;
        FcChar8* name = nullptr;
        // A font may list several family names, so each is compared; the comparison is exact,
        // including case.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (family == reinterpret_cast<const char*>(name)) sameFamily = true;
        FcChar8* file = nullptr;
        int index = 0;
        if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // file points into match, so it is used before match is destroyed.
            out = SystemFont{reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return out;
}

} // namespace pv
