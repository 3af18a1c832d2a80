/*
 * Decides whether to ask, then animates the prompt with one damped value that drives both the
 * box's scale and the opacity. showMessage and hideMessage set where that value is heading; update
 * moves it there and switches the prompt off once a fade-out is nearly done. awake has to run
 * first, because it finds the nodes the others use.
 */
#include "services/rateGameMsgScript.h"

#include "match/mainScript.h"
#include "match/scene_binder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/host_bridge.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "records/store_keys.h"

void rateGameMsgScript::awake() {
    SceneBinder bind(scene());
    const std::string root = node().path() + "/";
    bgGameObj = bind.node(root + "BG");
    bgCanvasGroupComponent = bind.component<pv::CanvasGroup>(root + "BG");
    msgRectTransform = bind.component<pv::RectTransform>(root + "BG/Box");
    messageText = bind.component<pv::Text>(root + "BG/Box/Message");
    bound_ = bind.ok();
    if (!bound_) {
        pv::log(bind.error("rateGameMsgScript"));
        // update uses the node pointers without checking them, so a failed binding has to switch
        // the component off.
        setEnabled(false);
    }
}

bool rateGameMsgScript::isShowing() const {
    return bound_ && bgGameObj->activeSelf();
}

void rateGameMsgScript::askToRate() {
    pv::PrefsStore* store = engine().service<pv::PrefsStore>();
    // The version is part of the key, so a new version has no mark yet and may ask again. Without
    // a store the player counts as not having rated.
    const bool rated = store && store->hasKey(std::string(store_keys::kUserRated) + mainScript::version);
    if (mainScript::startupCounter < menu::kRateFromStartup || alreadyAskedToRate || rated) return;
    alreadyAskedToRate = true;
    showMessage();
}

void rateGameMsgScript::showMessage() {
    animValue = 0;
    animTarget = 1;
    const pv::Vec3 s = msgRectTransform->node().localScale();
    // Scale and opacity are zeroed before the node is activated, so the prompt does not flash up
    // at its old size; z is kept.
    msgRectTransform->node().setLocalScale({0, 0, s.z});
    bgCanvasGroupComponent->alpha = 0;
    bgGameObj->setActive(true);
    messageText->setText(pv::tr(engine(), "rate.message", {mainScript::gameNameString}));
}

void rateGameMsgScript::update() {
    if (!bgGameObj->activeSelf()) return;
    animValue = pv::dampTowards(animValue, animTarget, animVel, animTime, time().deltaTime);
    tempAnimScaleVal = msgRectTransform->node().localScale();
    msgRectTransform->node().setLocalScale({animValue, animValue, tempAnimScaleVal.z});
    bgCanvasGroupComponent->alpha = animValue;
    // Opening passes through the same small values as closing, so a falling velocity is required
    // as well before the prompt is hidden.
    if (animVel < 0 && animValue < menu::kRatePromptGone) bgGameObj->setActive(false);
}

void rateGameMsgScript::hideMessage() {
    animTarget = 0;
}

void rateGameMsgScript::disableMessage() {
    bgGameObj->setActive(false);
}

void rateGameMsgScript::callbackRateGame() {
    animTarget = 0;
    // The mark records that the player agreed, and is written before the store page opens.
    // askToRate looks for the key, not its value.
    if (pv::PrefsStore* store = engine().service<pv::PrefsStore>())
        store->setInt(std::string(store_keys::kUserRated) + mainScript::version, 1);
    goToRateThisGame();
}

void rateGameMsgScript::goToRateThisGame() {
    const std::string& page =
        mainScript::ANDROID_HD_VERSION ? mainScript::URL_FREE_HD_GAME : mainScript::URL_FREE_GAME;
    pv::openOutbound(engine(), page);
}

void rateGameMsgScript::bind(pv::TypeBuilder<rateGameMsgScript>& t) {
    t.method("askToRate", &rateGameMsgScript::askToRate)
        .method("showMessage", &rateGameMsgScript::showMessage)
        .method("hideMessage", &rateGameMsgScript::hideMessage)
        .method("disableMessage", &rateGameMsgScript::disableMessage)
        .method("callbackRateGame", &rateGameMsgScript::callbackRateGame)
        .method("goToRateThisGame", &rateGameMsgScript::goToRateThisGame);
}
