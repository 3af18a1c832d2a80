// Canvas: the root of a screen-space interface. Its rectangle is the whole screen in canvas
// units, scaled from a reference resolution (by default portrait 640 x 1136, matching the
// width). With keepAspect, a screen wider than the reference's shape gets the canvas as a
// centred column of that shape, fitted to the height: nothing is cut off and text keeps its
// proportions, the scene behind fills the sides, drawing is clipped to the column and the
// pointer beside it passes through. Its update runs the interface's event processing once per
// frame.
// CanvasGroup: opacity multiplied down the tree, and the interactable / blocks-raycasts flags.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui_geometry.h"

namespace pv {

class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{640, 1136};
    // 0 matches the width, 1 the height, between them a blend in log space.
    float matchWidthOrHeight = 0;
    // Canvases draw in this order (then in hierarchy order); higher is on top.
    int sortingOrder = 0;
    // A wide screen shows the reference's shape as a centred column (see above).
    bool keepAspect = false;

    // Screen pixels per canvas unit on a screen of this size.
    float scaleFactor(int screenWidth, int screenHeight) const;
    // The canvas rectangle (origin bottom-left, canvas units) and its transform to pixels.
    RectGeometry rootGeometry(int screenWidth, int screenHeight) const;
    // The column's pixels (x, y, w, h, origin bottom-left) when the screen is wider than the
    // reference's shape and keepAspect is on; else w < 0 (the whole screen).
    glm::ivec4 clipRect(int screenWidth, int screenHeight) const;

    void update() override;
    void onEnable() override;
    void onDisable() override;

    static void bind(TypeBuilder<Canvas>& t);
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the groups above this one from affecting it.
    bool ignoreParentGroups = false;

    static void bind(TypeBuilder<CanvasGroup>& t);
};

// The combined effect of the groups on node and above it.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState groupStateOf(const Node& node);

} // namespace pv
