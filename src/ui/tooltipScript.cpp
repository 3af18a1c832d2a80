/*
 * Eases one value towards animTarget and writes it to the node's x and y scale, and to the group's
 * alpha if animAlpha is set. Opening, closing and toggling only change the target; the next update
 * starts the movement from wherever the value stands.
 */
#include "ui/tooltipScript.h"

#include "match/ExtensionMethods.h"
#include "match/tuning.h"
#include "platform/base/math.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

void tooltipScript::onEnable() {
    if (firstEnableDone_) return;
    // Set-up runs once, so enabling the node again does not collapse a tooltip to zero scale.
    firstEnableDone_ = true;
    rectTransform = node().getComponent<pv::RectTransform>();
    canvasGroupComponent = node().getComponent<pv::CanvasGroup>();
    if (!rectTransform || (animAlpha && !canvasGroupComponent)) {
        pv::log("tooltipScript on '", node().path(), "': needs a RectTransform",
                animAlpha ? " and a CanvasGroup" : "");
        setEnabled(false);
        return;
    }
    ExtensionMethods::SetScaleX(node(), 0);
    ExtensionMethods::SetScaleY(node(), 0);
    // Starts the clock here; otherwise the first update would measure its step from time 0.
    dtTimeAtLastFrame = static_cast<float>(time().realtimeSinceStartup);
}

void tooltipScript::update() {
    const float now = static_cast<float>(time().realtimeSinceStartup);
    deltaTimeCustom = now - dtTimeAtLastFrame;
    dtTimeAtLastFrame = dtTimeAtCurrentFrame = now;
    animValue = pv::dampTowards(animValue, animTarget, animVel, menu::kTooltipTime, deltaTimeCustom);
    if (animAlpha) canvasGroupComponent->alpha = animValue;
    ExtensionMethods::SetScaleX(node(), animValue);
    ExtensionMethods::SetScaleY(node(), animValue);
}

void tooltipScript::toggleTooltip() {
    // Tests the target, not the animated value, so a toggle halfway through opening turns it back.
    // The exact comparison works because 0 and 1 are assigned as they are; another target would
    // stay unchanged.
    if (animTarget == 1.0f)
        animTarget = 0;
    else if (animTarget == 0.0f)
        animTarget = 1;
}

void tooltipScript::bind(pv::TypeBuilder<tooltipScript>& t) {
    t.field("animAlpha", &tooltipScript::animAlpha)
        .method("toggleTooltip", &tooltipScript::toggleTooltip)
        .method("showTooltip", &tooltipScript::showTooltip)
        .method("hideTooltip", &tooltipScript::hideTooltip);
}
