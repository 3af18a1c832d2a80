// The screen manager: thirteen full-screen panels under "Canvas/", one showing at a time, and one
// shared menu animation between them. A request sets the animation heading out; when it arrives
// the pending action runs (a delayed call, so also while paused) and the panels are swapped, and
// the new screen's elements move in. The animation runs on the real-time clock, so menus move
// while the game is paused. The back key maps to one back action per screen.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "services/newGamePromo.h"
#include "ui/tooltipScript.h"

namespace {
const std::string kNoScreen(screens::kNone);
} // namespace

void mainScript::setupMenuSystem() {
    curScreen = prevScreen = screensNameStringsArray[0];
    screensNameArray.clear();
    for (size_t i = 0; i < screensNameStringsArray.size(); ++i) {
        screensNameArray[screensNameStringsArray[i]] = static_cast<int>(i);
        if (i > 0) screensObjArray[i]->setActive(false);
    }
}

void mainScript::updateMenuSystem() {
    dtTimeAtCurrentFrame = static_cast<float>(time().realtimeSinceStartup);
    deltaTimeCustom = dtTimeAtCurrentFrame - dtTimeAtLastFrame;
    dtTimeAtLastFrame = dtTimeAtCurrentFrame;
    // Nothing moves in the first half second (this also hides the first delta, measured from 0).
    if (time().timeSinceSceneLoad() <= 0.5f) return;

    if (curScreen != "InGame")
        gameNamePos = pv::dampTowards(gameNamePos, gameNameTargetPos, gameNameVel, 0.15f, deltaTimeCustom);
    btnAnimCompleteCheckVal = btnAnimTarget == 1.0f ? 0.05f : 0.003f;
    if (std::abs(btnAnimValue - btnAnimTarget) >= btnAnimCompleteCheckVal) {
        bAnimateGui = true;
        btnAnimValue = pv::dampTowards(btnAnimValue, btnAnimTarget, btnAnimVel, 0.15f, deltaTimeCustom);
        return;
    }
    if (btnAnimValue == btnAnimTarget) return;

    // Arrived.
    bAnimateGui = false;
    btnAnimValue = btnAnimTarget;
    if (!whatToDoAfterMenuAnim.empty()) invoke(whatToDoAfterMenuAnim, 0.0f);
    if (screenToGoAfterMenuAnim != kNoScreen) {
        setScreenActive(curScreen, false);
        btnAnimTarget = 0;
        curScreen = screenToGoAfterMenuAnim;
        setScreenActive(curScreen, true);
    }
    whatToDoAfterMenuAnim.clear();
    screenToGoAfterMenuAnim = kNoScreen;
}

void mainScript::setScreenActive(const std::string& screen, bool on) {
    auto it = screensNameArray.find(screen);
    if (it == screensNameArray.end()) {
        pv::log("switchScreen: no screen '", screen, "'");
        return;
    }
    screensObjArray[static_cast<size_t>(it->second)]->setActive(on);
}

void mainScript::startMenuAnimOut() {
    if (btnAnimValue == 1.0f) btnAnimValue = 0;
    btnAnimTarget = 1;
}

void mainScript::switchScreen(std::string targetScreen) {
    startMenuAnimOut();
    if (const screens::Row* row = screens::find(targetScreen); row && row->hostMethod)
        notifyHost(row->hostMethod, row->logLine);
    screenToGoAfterMenuAnim = targetScreen;
    prevScreen = curScreen;
}

void mainScript::doThisAfterAnim(std::string action) {
    startMenuAnimOut();
    whatToDoAfterMenuAnim = std::move(action);
}

void mainScript::doThisAfterAnim(void (mainScript::*action)()) {
    // The pending action is kept by name: that is what a later request may replace.
    const pv::MethodInfo* m = type()->method(pv::MethodKey::of(action));
    assert(m && "actions after the menu animation are registered methods");
    doThisAfterAnim(m ? m->name : std::string());
}

void mainScript::switchToPrevScreen() {
    // A return: the host heard of that screen when it was first entered; prevScreen stays.
    startMenuAnimOut();
    screenToGoAfterMenuAnim = prevScreen;
}

void mainScript::gameNameIn() {
    gameNameTargetPos = 0;
}

void mainScript::gameNameOut() {
    gameNameTargetPos = 1;
}

void mainScript::onClickHelp() {
    switchScreen("Help");
    doThisAfterAnim(&mainScript::resumeGameFunction);
}

void mainScript::backButtonFunctions() {
    if (promoActive) {
        closePromotionPanel();
        return;
    }
    if (const screens::Row* row = screens::find(curScreen); row && row->back) (this->*row->back)();
}

void mainScript::backToMainMenu() {
    switchScreen(std::string(screens::kMainMenu));
}

void mainScript::backToMainMenuTitleIn() {
    switchScreen(std::string(screens::kMainMenu));
    gameNameIn();
}

void mainScript::backFromEnterName() {
    switchScreen(std::string(gameMode == VS_CPU || playerCount == 1 ? screens::kMainMenu : screens::kModeSelect));
    gameNameIn();
}

void mainScript::backFromStats() {
    if (bGameComplete)
        switchScreen(std::string(screens::kGameOver));
    else
        backToMainMenuTitleIn();
}

void mainScript::backFromPause() {
    switchScreen(std::string(screens::kInGame));
    doThisAfterAnim(&mainScript::resumeGameFunction);
}

void mainScript::backFromHelp() {
    showHelpScreen = false;
    switchScreen(std::string(screens::kInGame));
}

void mainScript::backFromSettings() {
    saveSettings();
    if (bGamePaused)
        switchScreen(std::string(screens::kPause));
    else
        backToMainMenuTitleIn();
    for (tooltipScript* tip : spinTooltips)
        tip->animTarget = 0;
}

void mainScript::closePromotionPanel() {
    promoPanel->onClickMoreGamesClose();
}
