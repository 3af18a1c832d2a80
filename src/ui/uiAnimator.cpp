/*
 * Moves, scales and fades an interface element with the menu animation values that mainScript
 * shares. The first enabling records the element's rest position and places it for the current
 * value; later updates compute every position from that record, not from the last frame, so no
 * drift builds up. A value of 0 means at rest, fully opaque and full size.
 */
#include "ui/uiAnimator.h"

#include "match/ExtensionMethods.h"
#include "match/mainScript.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

void uiAnimator::onEnable() {
    // The rest position may be read only once: on a later enabling the element can already be
    // displaced, and that place would be taken for its rest.
    if (firstEnableDone_) return;
    firstEnableDone_ = true;
    rectTransform = node().getComponent<pv::RectTransform>();
    canvasGroupComponent = node().getComponent<pv::CanvasGroup>();
    if (!rectTransform || (animAlpha && !canvasGroupComponent)) {
        pv::log("uiAnimator on '", node().path(), "': needs a RectTransform",
                animAlpha ? " and a CanvasGroup" : "");
        setEnabled(false);
        return;
    }
    const float v = mainScript::reducedMotion ? 0.0f : mainScript::btnAnimValue;
    applyAlphaAndScale(v);
    if (isGameName) {
        targetPosY = rectTransform->anchoredPosition.y;
        const float name = mainScript::reducedMotion ? 0.0f : mainScript::gameNamePos;
        // Scales the rest position by 1 - name: a rest of 200 with name 0.25 starts at 150.
        ExtensionMethods::SetAnchoredPositionY(*rectTransform, targetPosY - name * targetPosY);
        return;
    }
    if (animX) {
        targetPosX = rectTransform->anchoredPosition.x;
        ExtensionMethods::SetAnchoredPositionX(*rectTransform, targetPosX - v * targetPosX);
    }
    if (animY) {
        targetPosY = rectTransform->anchoredPosition.y;
        ExtensionMethods::SetAnchoredPositionY(*rectTransform, targetPosY - v * targetPosY);
    }
}

// Alpha and scale share the factor 1 - v, each only if its flag is set. The z scale is left alone.
void uiAnimator::applyAlphaAndScale(float v) {
    if (animAlpha) canvasGroupComponent->alpha = 1 - v;
    if (animScaleX) ExtensionMethods::SetScaleX(node(), 1 - v);
    if (animScaleY) ExtensionMethods::SetScaleY(node(), 1 - v);
}

void uiAnimator::update() {
    // With reduced motion the elements stay at rest; the canvas fades instead (menuFade).
    const float v = mainScript::reducedMotion ? 0.0f : mainScript::btnAnimValue;
    // While no menu animation runs, alpha, scale and x keep their last written values.
    if (mainScript::bAnimateGui) {
        applyAlphaAndScale(v);
        if (isGameName) {
            const float name = mainScript::reducedMotion ? 0.0f : mainScript::gameNamePos;
            ExtensionMethods::SetAnchoredPositionY(*rectTransform,
                                                   targetPosY + name * (targetPosY * -menu::kSlideOut));
            // The game name follows gameNamePos in place of v, so the steps below, which use v,
            // must not overwrite its height.
            return;
        }
        // The offset is a multiple of the rest position, so its sign sets the direction, and an
        // element resting at 0 on an axis does not move along it.
        if (animX)
            ExtensionMethods::SetAnchoredPositionX(*rectTransform,
                                                   targetPosX + v * (targetPosX * -menu::kSlideOut));
        if (animY)
            ExtensionMethods::SetAnchoredPositionY(*rectTransform,
                                                   targetPosY + v * (targetPosY * -menu::kSlideOut));
    }
    // Runs outside the animation too, so a changed adDisplacement shows at the next update: rest
    // 100, v 0 and displacement 50 give 150. It replaces the y written above, and relies on
    // targetPosY, which onEnable records only for isGameName or animY.
    if (affectedByBannerAd)
        ExtensionMethods::SetAnchoredPositionY(*rectTransform,
                                               targetPosY + v * (targetPosY * -menu::kSlideOut) +
                                                   static_cast<float>(mainScript::adDisplacement));
}

void uiAnimator::bind(pv::TypeBuilder<uiAnimator>& t) {
    t.field("animX", &uiAnimator::animX)
        .field("animY", &uiAnimator::animY)
        .field("animScaleX", &uiAnimator::animScaleX)
        .field("animScaleY", &uiAnimator::animScaleY)
        .field("isGameName", &uiAnimator::isGameName)
        .field("animAlpha", &uiAnimator::animAlpha)
        .field("affectedByBannerAd", &uiAnimator::affectedByBannerAd);
}
