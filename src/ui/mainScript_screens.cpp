// The screen manager: thirteen full-screen panels under "Canvas/", one showing at a time, and one
// shared menu animation between them. A request sets the animation heading out; when it arrives
// the pending action runs (a delayed call, so also while paused) and the panels are swapped, and
// the new screen's elements move in. The animation runs on the real-time clock, so menus move
// while the game is paused. The back key maps to one back action per screen.
#include "match/mainScript.h"
#include "match/tuning.h"

#include "platform/base/math.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"

#include "services/newGamePromo.h"
#include "services/rateGameMsgScript.h"
#include "ui/tooltipScript.h"
#include <cstdlib>

namespace {
const std::string kNoScreen(screens::kNone);
} // namespace

void mainScript::setupMenuSystem() {
    curScreen = prevScreen = screensNameStringsArray[0];
    screensNameArray.clear();
    for (size_t i = 0; i < screensNameStringsArray.size(); ++i) {
        screensNameArray[screensNameStringsArray[i]] = static_cast<int>(i);
        pv::Node& screen = *screensObjArray[i];
        pv::CanvasGroup* group = screen.getComponent<pv::CanvasGroup>();
        screenGroups_[i] = group ? group : &screen.addComponent<pv::CanvasGroup>();
        if (i > 0) screen.setActive(false);
    }
}

void mainScript::takePresses(const std::string& screen, bool on) {
    // A screen being left lets presses through to nothing: its controls are out of reach.
    if (auto it = screensNameArray.find(screen); it != screensNameArray.end())
        screenGroups_[static_cast<size_t>(it->second)]->blocksRaycasts = on;
}

bool mainScript::leavingScreen() const {
    return screenToGoAfterMenuAnim != kNoScreen || !arrivalAction_.empty();
}

void mainScript::updateMenuSystem() {
    dtTimeAtCurrentFrame = static_cast<float>(time().realtimeSinceStartup);
    deltaTimeCustom = dtTimeAtCurrentFrame - dtTimeAtLastFrame;
    dtTimeAtLastFrame = dtTimeAtCurrentFrame;
    // The screen that came with an action takes input once the action has run.
    if (!arrivalAction_.empty() && !isInvoking(arrivalAction_)) {
        arrivalAction_.clear();
        takePresses(curScreen, true);
    }
    // Nothing moves in the first half second (this also hides the first delta, measured from 0).
    if (time().timeSinceSceneLoad() <= menu::kStillAfterLoad) return;

    if (curScreen != screens::kInGame)
        gameNamePos =
            pv::dampTowards(gameNamePos, gameNameTargetPos, gameNameVel, menu::kSlideTime, deltaTimeCustom);
    btnAnimCompleteCheckVal = btnAnimTarget == 1.0f ? menu::kArrivedIn : menu::kArrivedOut;
    if (std::abs(btnAnimValue - btnAnimTarget) >= btnAnimCompleteCheckVal) {
        bAnimateGui = true;
        btnAnimValue =
            pv::dampTowards(btnAnimValue, btnAnimTarget, btnAnimVel, menu::kSlideTime, deltaTimeCustom);
        return;
    }
    if (btnAnimValue == btnAnimTarget) return;

    // Arrived.
    bAnimateGui = false;
    btnAnimValue = btnAnimTarget;
    if (!whatToDoAfterMenuAnim.empty()) {
        invoke(whatToDoAfterMenuAnim, 0.0f);
        arrivalAction_ = whatToDoAfterMenuAnim;
    }
    if (screenToGoAfterMenuAnim != kNoScreen) {
        takePresses(curScreen, true);
        setScreenActive(curScreen, false);
        btnAnimTarget = 0;
        // The name entry goes back where it was entered from (its box of blank names aside).
        if (screenToGoAfterMenuAnim == screens::kEnterName && curScreen != screens::kMessageBox)
            enterNameFrom_ = curScreen;
        curScreen = screenToGoAfterMenuAnim;
        setScreenActive(curScreen, true);
        // Until its action has run (next frame), the new screen is still part of the change:
        // a pause pressed now would be undone by the resume that came with the screen.
        if (!arrivalAction_.empty()) takePresses(curScreen, false);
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
    takePresses(curScreen, false);
    // A later request replaces the pending action with the pending screen.
    whatToDoAfterMenuAnim.clear();
    // The box never becomes the screen it returns to.
    if (curScreen != screens::kMessageBox) prevScreen = curScreen;
}

void mainScript::doThisAfterAnim(std::string action) {
    startMenuAnimOut();
    whatToDoAfterMenuAnim = std::move(action);
}

void mainScript::doThisAfterAnim(void (mainScript::*action)()) {
    // The pending action is kept by name: that is what a later request may replace.
    const pv::MethodInfo* m = type()->method(pv::MethodKey::of(action));
    if (!m) {
        // A programmer's error that would otherwise leave a screen change without its action.
        pv::log("doThisAfterAnim: the action is not a registered method of mainScript");
        std::abort();
    }
    doThisAfterAnim(m->name);
}

void mainScript::switchToPrevScreen() {
    // A return: the host heard of that screen when it was first entered; prevScreen stays.
    if (prevScreen == curScreen) {
        // The screen to return to still shows (a box cancelled while it was opening): it moves
        // back in, and nothing is pending.
        btnAnimTarget = 0;
        screenToGoAfterMenuAnim = kNoScreen;
        whatToDoAfterMenuAnim.clear();
        takePresses(curScreen, true);
        return;
    }
    startMenuAnimOut();
    screenToGoAfterMenuAnim = prevScreen;
    takePresses(curScreen, false);
    whatToDoAfterMenuAnim.clear();
}

bool mainScript::messageBoxAwaitsAnswer() const {
    // Shown or opening, and not yet answered (an answer sends the flow elsewhere).
    if (screenToGoAfterMenuAnim == screens::kMessageBox) return true;
    return curScreen == screens::kMessageBox && screenToGoAfterMenuAnim == kNoScreen;
}

void mainScript::gameNameIn() {
    gameNameTargetPos = 0;
}

void mainScript::gameNameOut() {
    gameNameTargetPos = 1;
}

void mainScript::onClickHelp() {
    switchScreen(std::string(screens::kHelp));
    doThisAfterAnim(&mainScript::resumeGameFunction);
}

void mainScript::backButtonFunctions() {
    // The top-most thing first: the promotion panel, the rate prompt, a box, a tooltip.
    if (promoActive) {
        closePromotionPanel();
        return;
    }
    if (ratePrompt->isShowing()) {
        ratePrompt->hideMessage();
        return;
    }
    // A screen being left takes no more input: the change the player asked for comes first
    // (an answered box takes no second answer, an opening one waits until it shows).
    if (leavingScreen()) return;
    if (curScreen == screens::kSettings && closeOpenTooltips()) return;
    if (const screens::Row* row = screens::find(curScreen); row && row->back) (this->*row->back)();
}

bool mainScript::closeOpenTooltips() {
    bool closed = false;
    for (tooltipScript* tip : spinTooltips)
        if (tip->animTarget != 0.0f) {
            tip->animTarget = 0;
            closed = true;
        }
    return closed;
}

void mainScript::backToMainMenu() {
    switchScreen(std::string(screens::kMainMenu));
}

void mainScript::backToMainMenuTitleIn() {
    switchScreen(std::string(screens::kMainMenu));
    gameNameIn();
}

void mainScript::backFromEnterName() {
    switchScreen(screens::find(enterNameFrom_) ? enterNameFrom_ : std::string(screens::kMainMenu));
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
