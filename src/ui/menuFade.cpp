/*
 * Finds the canvas group once at start, then sets its alpha on each update, so btnAnimValue 0.25
 * gives 0.75.
 */
#include "ui/menuFade.h"

#include "match/mainScript.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"

void menuFade::start() {
    group_ = node().getComponent<pv::CanvasGroup>();
    if (!group_) {
        pv::log("menuFade on '", node().path(), "': lacks the component CanvasGroup");
        // Keeps update from using a null group_.
        setEnabled(false);
    }
}

void menuFade::update() {
    group_->alpha = mainScript::reducedMotion ? 1.0f - mainScript::btnAnimValue : 1.0f;
}

void menuFade::bind(pv::TypeBuilder<menuFade>&) {}
