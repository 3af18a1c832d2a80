/*
 * Turns a screen size into the canvas's rectangle and pixel transform, and folds the CanvasGroups
 * above a node into one state. rootGeometry asks clipRect first and uses scaleFactor only when
 * there is no column, so layout and clipping share the same width. While enabled, a canvas is
 * registered with the scene's UiSystem, and its update drives that system's frame processing.
 * Sizes and group states are worked out afresh on each call.
 */
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_system.h"

#include <cmath>

namespace pv {

// Blending logarithms makes the mix geometric: widths 2x and heights 1x the reference at a match
// of 0.5 give 2^0.5, about 1.41, not 1.5.
float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * m);
}

glm::ivec4 Canvas::clipRect(int screenWidth, int screenHeight) const {
    // Cross-multiplied shape comparison; a screen of exactly the reference's shape is not wider
    // and gets no column.
    const bool wider =
        referenceResolution.x > 0 && referenceResolution.y > 0 &&
        float(screenWidth) * referenceResolution.y > referenceResolution.x * float(screenHeight);
    if (!keepAspect || !wider) return {0, 0, -1, -1};
    // A 1920 x 1080 screen with a 640 x 1136 reference gives 608 pixels, starting at x = 656.
    const int w =
        std::max(1, int(std::lround(referenceResolution.x * float(screenHeight) / referenceResolution.y)));
    return {(screenWidth - w) / 2, 0, w, screenHeight};
}

RectGeometry Canvas::rootGeometry(int screenWidth, int screenHeight) const {
    const glm::ivec4 column = clipRect(screenWidth, screenHeight);
    RectGeometry g;
    if (column.z >= 0) {
        const float s = float(screenHeight) / referenceResolution.y;
        g.rect = {Vec2(0), Vec2(float(column.z), float(screenHeight)) / s};
        g.toScreen = translate2d(Vec2(float(column.x), 0)) * scale2d(Vec2(s));
        g.canvasScale = s;
        return g;
    }
    float s = scaleFactor(screenWidth, screenHeight);
    g.rect = {Vec2(0), Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) / s};
    g.toScreen = scale2d(Vec2(s));
    g.canvasScale = s;
    return g;
}

void Canvas::update() {
    scene().system<UiSystem>().processFrame();
}

void Canvas::onEnable() {
    scene().system<UiSystem>().add(*this);
}

void Canvas::onDisable() {
    if (UiSystem* ui = scene().findSystem<UiSystem>()) ui->remove(*this);
}

void Canvas::bind(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("keepAspect", &Canvas::keepAspect);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

void CanvasGroup::bind(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

GroupState groupStateOf(const Node& node) {
    GroupState g;
    for (const Node* n = &node; n; n = n->parent()) {
        bool stop = false;
        n->forEachComponent<CanvasGroup>([&](const CanvasGroup& cg) {
            if (!cg.enabled()) return;
            g.alpha *= cg.alpha;
            g.interactable = g.interactable && cg.interactable;
            g.blocksRaycasts = g.blocksRaycasts && cg.blocksRaycasts;
            // The flag only ends the climb after this node, so the group carrying it still counts:
            // alpha 0.5 under a parent's 0.5 gives 0.5 instead of 0.25.
            stop = stop || cg.ignoreParentGroups;
        });
        if (stop) break;
    }
    return g;
}

} // namespace pv
