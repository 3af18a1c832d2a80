/*
 * Checks each command by itself for one quad whose bounding box spans the screen and which nothing
 * below could show through.
 */
#include "platform/render/ui_draw_list.h"

#include "platform/render/texture.h"

#include <algorithm>

namespace pv {

bool coversScreen(const UiDrawList& list, int screenWidth, int screenHeight) {
    for (const UiDrawCommand& c : list.commands) {
        if (c.indexCount != 6 || c.clip.z >= 0 || c.alphaTexture || c.firstIndex + 6 > list.indices.size())
            continue;
        // A file texture reports false until its pixels are known, so the answer for an unchanged
        // list can turn true in a later frame.
        if (c.texture && !c.texture->isOpaque()) continue;
        Vec2 lo(1e9f), hi(-1e9f);
        bool opaque = true;
        for (uint32_t i = c.firstIndex; i < c.firstIndex + 6; ++i) {
            const UiVertex& v = list.vertices[list.indices[i]];
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            opaque = opaque && v.colour.a >= 1.0f;
        }
        if (opaque && lo.x <= 0 && lo.y <= 0 && hi.x >= float(screenWidth) && hi.y >= float(screenHeight))
            return true;
    }
    return false;
}

} // namespace pv
