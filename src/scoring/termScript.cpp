/*
 * Runs the shot badge as a chain of timers that begins when its node is enabled. onEnable picks
 * the sprite from the static termToShow, so that has to be set first, and calls bounce.
 * bounceInvoke repeats until the spring settles, then hands over to zoomOutInvoke, which shrinks
 * the badge and switches the node off. The timers change only bounceActualSize; update copies it
 * to the node's scale.
 */
#include "scoring/termScript.h"

#include "match/ExtensionMethods.h"
#include "match/scene_binder.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <cmath>

int termScript::termToShow = 0;

void termScript::awake() {
    SceneBinder bind(scene());
    rectTransform = bind.componentOn<pv::RectTransform>(node(), node().path());
    image = bind.componentOn<pv::Image>(node(), node().path());
    if (!particleObj) particleObj = bind.node(node().path() + "/Particle");
    // One check covers all the lookups above; on failure the behaviour disables itself.
    if (!bind.ok()) {
        pv::log(bind.error("termScript"));
        setEnabled(false);
    }
}

void termScript::onEnable() {
    if (!image) return;
    cancelInvokes();
    // A negative value turns into a huge size_t, so it fails the bound just as 5 does, and both
    // fall back to sprite 0, the strike.
    const size_t term =
        static_cast<size_t>(termToShow) < termsTextures.size() ? static_cast<size_t>(termToShow) : 0;
    image->sprite = termsTextures[term];
    const pv::Vec2 size = image->nativeSize();
    // A sprite without a size keeps the previous rectangle instead of collapsing the badge.
    if (size.x > 0 && size.y > 0) rectTransform->sizeDelta = size;
    bounce(1);
    // The gutter badge comes without the burst.
    particleObj->setActive(false);
    if (termToShow != GUTTER) {
        particleObj->setActive(true);
        // Each badge bursts anew, not only the first.
        if (auto* burst = particleObj->getComponent<pv::ParticleEffect>()) burst->restart();
    }
}

void termScript::onDisable() {
    cancelInvokes();
}

void termScript::update() {
    ExtensionMethods::SetScaleX(node(), bounceActualSize);
    ExtensionMethods::SetScaleY(node(), bounceActualSize);
}

void termScript::bounce(int sizeEnd) {
    // Cancelled first so that a restart does not leave two springs stepping the same size.
    cancelInvoke(&termScript::bounceInvoke);
    bounceEnd = sizeEnd;
    bounceActualSize = 0;
    bounceSizeAdd = badge::kFirstStep;
    invokeRepeating(&termScript::bounceInvoke, badge::kSpringDelay, badge::kStepSeconds);
}

void termScript::bounceInvoke() {
    // A spring: keep part of the last step and add part of the way still to go.
    const float step =
        bounceSizeAdd * bounceAccel + (static_cast<float>(bounceEnd) - bounceActualSize) * bounceConvert;
    // Past bounceEnd the pull turns negative and draws the size back.
    bounceActualSize += step;
    bounceSizeAdd = step;
    if (std::abs(step) < badge::kSettled) {
        cancelInvoke(&termScript::bounceInvoke);
        // The hold at full size is simply the delay before the first shrink step.
        invokeRepeating(&termScript::zoomOutInvoke, badge::kStaySeconds, badge::kStepSeconds);
    }
}

void termScript::zoomOutInvoke() {
    bounceActualSize -= badge::kShrinkStep;
    if (bounceActualSize < 0) {
        // Clamped because a negative scale would mirror the badge.
        bounceActualSize = 0;
        cancelInvoke(&termScript::zoomOutInvoke);
        node().setActive(false);
    }
}

void termScript::cancelInvokes() {
    cancelInvoke(&termScript::bounceInvoke);
    cancelInvoke(&termScript::zoomOutInvoke);
}

void termScript::hide() {
    // The burst may sit outside this node, so switching the node off alone could leave it showing.
    if (particleObj) particleObj->setActive(false);
    node().setActive(false);
}

void termScript::bind(pv::TypeBuilder<termScript>& t) {
    t.staticField("termToShow", &termScript::termToShow)
        .field("termsTextures", &termScript::termsTextures)
        .field("particleObj", &termScript::particleObj)
        .method("bounceInvoke", &termScript::bounceInvoke)
        .method("zoomOutInvoke", &termScript::zoomOutInvoke)
        .method("cancelInvokes", &termScript::cancelInvokes);
}
