/*
 * Runs the splash as a chain of timed calls, while update animates every frame from the values
 * they set. startLoading begins the load, loadLevelInvoke polls it, and activateLoadedScene
 * finally lets the scene in. The two sides meet in loadingSmoothValue, which update advances and
 * the poll reads, and in logoAnimTarget, which the poll sets to 0 to turn the fade round.
 */
#include "ui/logo.h"

#include "match/ExtensionMethods.h"
#include "match/scene_binder.h"
#include "platform/base/math.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/scene_loading.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

void logo::onEnable() {
    // Enabling again after a successful bind must not schedule a second load; after a failed bind
    // it tries again.
    if (bound_) return;
    time().timeScale = 1;
    time().targetFrameRate = splash::kFrameRate;
    SceneBinder bind(scene());
    loadingRoundObjTransform = bind.node("Canvas/Parent/LoadingGroup/LoadingRound");
    loadingProgressImageComponenet =
        bind.component<pv::Image>("Canvas/Parent/LoadingGroup/LoadingBack/LoadingProgress");
    logoRectTransform = bind.component<pv::RectTransform>("Canvas/Parent/Logo");
    blackFadeCanvasGroupComp = bind.component<pv::CanvasGroup>("Canvas/Parent/BlackFade");
    bound_ = bind.ok();
    if (!bound_) {
        pv::log(bind.error("logo"));
        setEnabled(false);
        return;
    }
    invoke(&logo::startLoading, splash::kLogoSeconds);
}

void logo::update() {
    const float dt = time().deltaTime;
    pv::Node& logoNode = logoRectTransform->node();
    // Scale runs from kFrom at value 0 to kFrom + kGrowth = 1 at value 1.
    constexpr float kFrom = splash::kLogoStartScale, kGrowth = 1.0f - splash::kLogoStartScale;
    if (logoAnimScale) {
        ExtensionMethods::SetScaleX(logoNode, kFrom + kGrowth * logoAnimValue);
        ExtensionMethods::SetScaleY(logoNode, kFrom + kGrowth * logoAnimValue);
    }
    if (logoAnimValue > splash::kLogoShown) {
        // Once fully shown the logo keeps growing slowly.
        logoScaleExtraVal += splash::kLogoGrowth * dt;
        // Overrides the scale set above in the same frame. In the fade-out logoAnimScale is off,
        // so once the value drops to kLogoShown the logo keeps its last size.
        ExtensionMethods::SetScaleX(logoNode, logoScaleExtraVal + kFrom + kGrowth * logoAnimValue);
        ExtensionMethods::SetScaleY(logoNode, logoScaleExtraVal + kFrom + kGrowth * logoAnimValue);
    }
    blackFadeCanvasGroupComp->alpha = 1 - logoAnimValue;
    logoAnimValue = pv::dampTowards(logoAnimValue, logoAnimTarget, logoAnimVel, logoAnimTime, dt);
    loadingRoundObjTransform->rotate(pv::Vec3(0, 0, splash::kRingSpin * dt), pv::Space::Self);
    if (loading) {
        // asyncLoading is set by then: startLoading raises the flag and creates the load in one
        // call.
        loadingSmoothValue = pv::dampTowards(loadingSmoothValue, asyncLoading->progress(), loadingSmoothVel,
                                             splash::kBarFollowTime, dt);
        loadingProgressImageComponenet->fillAmount =
            loadingSmoothValue * static_cast<float>(splash::kBarFill);
    }
}

void logo::startLoading() {
    loading = true;
    loadLevelActivate();
}

void logo::loadLevelActivate() {
    asyncLoading = pv::loadSceneAsync(engine(), "1");
    // Holds the loaded scene back until the bar has filled and the fade has had its time.
    asyncLoading->allowSceneActivation = false;
    invokeRepeating(&logo::loadLevelInvoke, splash::kPollStart, splash::kPollSeconds);
}

void logo::loadLevelInvoke() {
    if (asyncLoading->failed()) {
        // Without its game scene the program has nothing to show: say why and end.
        pv::log("the game scene could not be loaded: ", asyncLoading->error());
        cancelInvoke(&logo::loadLevelInvoke);
        engine().quit(1);
        return;
    }
    // Tests the smoothed fill the player sees, not the raw progress, so the bar is never cut
    // short.
    if (static_cast<double>(loadingSmoothValue) * splash::kBarFill < splash::kBarFull) return;
    logoAnimScale = false;
    loading = false;
    logoAnimTarget = 0;
    logoAnimTime = splash::kLogoFadeOutTime;
    loadingRoundObjTransform->parent()->setActive(false);
    // With loading off the smoothed value stays above the threshold, so another poll would
    // schedule the activation again.
    cancelInvoke(&logo::loadLevelInvoke);
    invoke(&logo::activateLoadedScene, splash::kActivateSeconds);
}

void logo::activateLoadedScene() {
    asyncLoading->allowSceneActivation = true;
}

void logo::bind(pv::TypeBuilder<logo>& t) {
    t.method("startLoading", &logo::startLoading)
        .method("loadLevelActivate", &logo::loadLevelActivate)
        .method("loadLevelInvoke", &logo::loadLevelInvoke)
        .method("activateLoadedScene", &logo::activateLoadedScene);
}
