// Where on the screen the overlay cameras (particles over the menus) will draw this frame: the
// tiles their particles and meshes cover from where they are now. A frame that keeps the rest of
// its picture redraws these, and those of the frame before (where things were).
#pragma once

namespace pv {

class Scene;
class ScreenTiles;

// Marks in tiles (the screen's size) what the scene's enabled overlay cameras draw now; all of a
// camera's viewport when it clears its colour or something lies at or behind its eye.
void markOverlayDrawing(Scene& scene, ScreenTiles& tiles);

} // namespace pv
