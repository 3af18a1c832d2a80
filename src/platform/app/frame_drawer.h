// The engine's draw step for a run that draws (window or offscreen): the scene's cameras, the
// interface canvases over them, then the overlay cameras (particles that show over the menus). The
// interface's triangles are built here, where both the renderer and the interface layer are known, so neither
// of the two needs the other. While an interface that hides the whole screen stays the same, its
// picture is kept (KeptInterface) and a frame redraws only what the overlay cameras change.
#pragma once

#include <functional>

namespace pv {

class Renderer;
class Scene;
struct UiDrawList;

// What the last frame showed, for a window that slows down while little changes.
struct FrameDrawState {
    bool sceneHidden = false;        // the interface covered the whole screen
    bool interfaceUnchanged = false; // the interface's triangles were those of the frame before
    bool keptPicture = false;        // drawn from the interface's kept picture
    // False when nothing changed at all: the screen target was left as it was, and a window need
    // not show it again.
    bool drewScreen = true;
    // Set by the window when what it showed was lost (uncovered): the next frame draws the
    // screen even if nothing changed.
    bool showAgain = false;
    // Both: only overlay particles can have moved (an idle menu).
    bool stillMenu() const { return sceneHidden && interfaceUnchanged; }
};

// beforeEachFrame runs first in every frame (a window points the renderer at its current size),
// afterEachFrame last; state, when given, is updated every frame. keepPicture false draws every
// frame in full (the reference the kept pictures are checked against).
std::function<void(Scene&)> frameDrawer(Renderer& renderer, std::function<void()> beforeEachFrame = {},
                                        std::function<void()> afterEachFrame = {},
                                        FrameDrawState* state = nullptr, bool keepPicture = true);

// Whether two interface draw lists draw the same triangles with the same pictures.
bool sameDrawList(const UiDrawList& a, const UiDrawList& b);

} // namespace pv
