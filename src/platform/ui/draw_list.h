// The interface canvas turned into the renderer's draw list (platform/render/ui_draw_list.h).
#pragma once

#include "platform/render/ui_draw_list.h"

namespace pv {

class Scene;

// Fills list with every active canvas of the scene for a screen of the given size.
void buildUiDrawList(Scene& scene, int screenWidth, int screenHeight, UiDrawList& list);

} // namespace pv
