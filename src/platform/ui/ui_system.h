// UiSystem: the interface's per-scene state and its event system. Once per frame (from the
// first canvas to update) it lays the canvases out, hit-tests the pointer against raycast-target
// graphics top-most first (skipping inactive nodes and groups that do not block raycasts), and
// turns the pointer's press, drag and release into control calls: a click reaches the control
// that was pressed when released over it; a press focuses an input field, a press elsewhere
// ends its edit. Game code keeps reading the same pointer from Input.
// Keys move a focus between the controls a press could reach (ui_focus.cpp); pressing the
// focused control is a press and release at its centre through the pointer's own path.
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

    // Keyboard and game-pad focus (ui_focus.cpp). A control can take it while a press at its
    // centre would reach it: interactable, drawn (its graphic not see-through), on screen and
    // under nothing else, so a screen being left or a control under a box has none.
    bool focusable(const Selectable& s) const;
    // Every focusable control in reading order (top to bottom, then left to right).
    std::vector<Selectable*> focusableControls() const;
    Selectable* keyFocus() const { return keyFocus_; }
    void setKeyFocus(Selectable* s) { changeKeyFocus(s); }
    // To the nearest focusable control in a direction (screen pixels, y up); false: none there.
    bool moveKeyFocus(Vec2 direction);
    // The next (+1) or previous (-1) focusable control in reading order, round the end.
    bool stepKeyFocus(int step);
    // Presses and releases the pointer at the focused control's centre, as a click does (a
    // slider is moved with keyStep instead); false when the press would not reach it.
    bool pressKeyFocus();
    // The ring around the focused control: shown once keys are used, hidden by the pointer.
    void showFocusRing(bool on) { ringShown_ = on; }
    bool focusRingShown() const { return ringShown_; }

    void add(Selectable& s);
    void remove(Selectable& s);
    void add(Canvas& c);
    void remove(Canvas& c);
    // A layout group or size fitter.
    void addLayout(Component& c);
    void removeLayout(Component& c);

private:
    void refreshControls();
    // The pointer's press and release at a point: the click's path, for the pointer and keys.
    bool pointerPressAt(Vec2 p);
    bool pointerReleaseAt(Vec2 p);
    void changeKeyFocus(Selectable* s);

    Scene& scene_;
    uint64_t lastFrame_ = ~0ull;
    Selectable* pressed_ = nullptr;
    InputField* focused_ = nullptr;
    Selectable* keyFocus_ = nullptr;
    bool ringShown_ = false;
    // The frame a key pressed a control or opened a field: that frame's editing keys were the
    // key's, not the field's.
    uint64_t keyPressFrame_ = ~0ull;
    std::vector<Selectable*> selectables_;
    std::vector<Canvas*> canvases_;   // active and enabled, nested ones too
    std::vector<Component*> layouts_; // active and enabled
};

} // namespace pv
