// UiSystem: the interface's per-scene state and its event system. Once per frame (from the
// first canvas to update) it lays the canvases out, hit-tests the pointer against raycast-target
// graphics top-most first (skipping inactive nodes and groups that do not block raycasts), and
// turns the pointer's press, drag and release into control calls: a click reaches the control
// that was pressed when released over it; a press focuses an input field, a press elsewhere
// ends its edit. Game code keeps reading the same pointer from Input.
// Canvases, controls and the elements that lay others out (layout groups, size fitters) sign in
// while they are active and enabled, so a frame never searches the scene for them; the layout
// pass visits only those elements, parents first.
#pragma once

#include "platform/core/scene.h"
#include "platform/ui/ui_geometry.h"

#include <functional>
#include <vector>

namespace pv {

class Canvas;
class Graphic;
class Selectable;
class InputField;

// One element met on a walk down a canvas, with its geometry and the combined group state.
struct UiVisit {
    Node& node;
    const RectGeometry& geometry;
    float alpha;
    bool blocksRaycasts;
};

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    // Runs once per engine frame; further calls in the same frame do nothing.
    void processFrame();
    // Layout and control visuals, as drawing needs them.
    void refresh();
    // Lays out every active canvas: its layout groups and size fitters, parents first.
    void layout();

    // Active top-level canvases in drawing order (sorting order, then hierarchy).
    std::vector<Canvas*> canvases() const;
    // Every active element of a canvas, parents before children (the drawing order).
    void walk(Canvas& canvas, int screenWidth, int screenHeight,
              const std::function<void(const UiVisit&)>& visit) const;

    // The top-most raycast target under a screen point, or null.
    Graphic* raycast(Vec2 screen) const;
    // The control that would take a press at the point (even a disabled one, which blocks).
    Selectable* controlAt(Vec2 screen) const;
    bool isPointerOverUi(Vec2 screen) const { return raycast(screen) != nullptr; }

    InputField* focused() const { return focused_; }
    void setFocus(InputField* field);

    void add(Selectable& s);
    void remove(Selectable& s);
    void add(Canvas& c);
    void remove(Canvas& c);
    // A layout group or size fitter.
    void addLayout(Component& c);
    void removeLayout(Component& c);

private:
    void refreshControls();

    Scene& scene_;
    uint64_t lastFrame_ = ~0ull;
    Selectable* pressed_ = nullptr;
    InputField* focused_ = nullptr;
    std::vector<Selectable*> selectables_;
    std::vector<Canvas*> canvases_;   // active and enabled, nested ones too
    std::vector<Component*> layouts_; // active and enabled
};

} // namespace pv
