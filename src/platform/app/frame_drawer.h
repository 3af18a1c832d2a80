// The engine's draw step for a run that draws (window or offscreen): the scene's cameras, the
// interface canvases over them, then the overlay cameras (particles that show over the menus). The
// interface's triangles are built here, where both the renderer and the interface layer are known, so neither
// of the two needs the other.
#pragma once

#include <functional>

namespace pv {

class Renderer;
class Scene;

// beforeEachFrame runs first in every frame (a window points the renderer at its current size),
// afterEachFrame last.
std::function<void(Scene&)> frameDrawer(Renderer& renderer, std::function<void()> beforeEachFrame = {},
                                        std::function<void()> afterEachFrame = {});

} // namespace pv
