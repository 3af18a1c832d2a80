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
    if (bound_) return;
    time().timeScale = 1;
    time().targetFrameRate = 60;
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
    invoke(&logo::startLoading, 2.5f);
}

void logo::update() {
    const float dt = time().deltaTime;
    pv::Node& logoNode = logoRectTransform->node();
    if (logoAnimScale) {
        ExtensionMethods::SetScaleX(logoNode, 0.75f + 0.25f * logoAnimValue);
        ExtensionMethods::SetScaleY(logoNode, 0.75f + 0.25f * logoAnimValue);
    }
    if (logoAnimValue > 0.97f) {
        // Once fully shown the logo keeps growing slowly.
        logoScaleExtraVal += 0.02f * dt;
        ExtensionMethods::SetScaleX(logoNode, logoScaleExtraVal + 0.75f + 0.25f * logoAnimValue);
        ExtensionMethods::SetScaleY(logoNode, logoScaleExtraVal + 0.75f + 0.25f * logoAnimValue);
    }
    blackFadeCanvasGroupComp->alpha = 1 - logoAnimValue;
    logoAnimValue = pv::dampTowards(logoAnimValue, logoAnimTarget, logoAnimVel, logoAnimTime, dt);
    loadingRoundObjTransform->rotate(pv::Vec3(0, 0, -350.0f * dt), pv::Space::Self);
    if (loading) {
        loadingSmoothValue =
            pv::dampTowards(loadingSmoothValue, asyncLoading->progress(), loadingSmoothVel, 0.6f, dt);
        loadingProgressImageComponenet->fillAmount = loadingSmoothValue * 1.11f;
    }
}

void logo::startLoading() {
    loading = true;
    loadLevelActivate();
}

void logo::loadLevelActivate() {
    asyncLoading = pv::loadSceneAsync(engine(), "1");
    asyncLoading->allowSceneActivation = false;
    invokeRepeating(&logo::loadLevelInvoke, 0.1f, 0.05f);
}

void logo::loadLevelInvoke() {
    if (asyncLoading->failed()) {
        // Without its game scene the program has nothing to show: say why and end.
        pv::log("the game scene could not be loaded: ", asyncLoading->error());
        cancelInvoke(&logo::loadLevelInvoke);
        engine().quit(1);
        return;
    }
    if (static_cast<double>(loadingSmoothValue) * 1.11 < 0.998) return;
    logoAnimScale = false;
    loading = false;
    logoAnimTarget = 0;
    logoAnimTime = 0.2f;
    loadingRoundObjTransform->parent()->setActive(false);
    cancelInvoke(&logo::loadLevelInvoke);
    invoke(&logo::activateLoadedScene, 0.7f);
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
