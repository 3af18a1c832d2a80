/*
 * Caches its node's CanvasGroup in awake and rewrites the alpha each update; lacking one it
 * disables itself, because update uses the pointer unchecked.
 */
#include "ui/blinkingText.h"

#include "platform/base/math.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"

void blinkingText::awake() {
    canvasGroupComponent = node().getComponent<pv::CanvasGroup>();
    if (!canvasGroupComponent) {
        pv::log("blinkingText on '", node().path(), "': needs a CanvasGroup");
        setEnabled(false);
    }
}

void blinkingText::update() {
    // Alpha is 0.5 at 0 s, 1.0 at 0.25 s.
    canvasGroupComponent->alpha = pv::pingPong(2.0f * static_cast<float>(time().time), 0.5f) + 0.5f;
}
