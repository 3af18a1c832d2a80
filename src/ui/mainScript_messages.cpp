// Message boxes from the controller's side: the requests, the two answers (each dispatches its
// callback by name, then returns to the screen under the box) and the game's questions.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/catalogue.h"
#include "ui/messageBoxScript.h"

void mainScript::messageBoxOk(const std::string& msg, const std::string& callback1) {
    pv::log("message: ", msg);
    messageBoxScript::msgText = msg;
    messageBoxScript::msgConfirmCallback1 = callback1;
    messageBoxScript::messageType = messageBoxScript::OK;
    switchScreen(std::string(screens::kMessageBox));
}

void mainScript::messageBoxCancelYes(const std::string& msg, const std::string& callback1,
                                     const std::string& callback2,
                                     const std::array<std::string, 2>& btnsText) {
    pv::log("message: ", msg);
    messageBoxScript::msgText = msg;
    messageBoxScript::msgConfirmCallback1 = callback1;
    messageBoxScript::msgConfirmCallback2 = callback2;
    messageBoxScript::msgBtnsText = btnsText;
    messageBoxScript::messageType = messageBoxScript::CANCEL_YES;
    switchScreen(std::string(screens::kMessageBox));
}

void mainScript::dispatchCallback(const std::string& name) {
    // A later step of the main loop, also while paused; an unknown name is logged and runs nothing.
    if (!name.empty()) invoke(name, 0.0f);
}

void mainScript::messageBoxOnCancel() {
    // One answer per box: the buttons of a box on its way out do nothing.
    if (!messageBoxAwaitsAnswer()) return;
    dispatchCallback(messageBoxScript::msgConfirmCallback1);
    switchToPrevScreen();
}

void mainScript::messageBoxOnYes() {
    if (!messageBoxAwaitsAnswer()) return;
    dispatchCallback(messageBoxScript::msgConfirmCallback2);
    switchToPrevScreen();
}

std::array<std::string, 2> mainScript::cancelYesTexts() {
    return messageBoxScript::catalogueButtons(engine());
}

void mainScript::askCloseGame() {
    messageBoxCancelYes(pv::tr(engine(), "message.closeGame"), "", "callbackCloseGame", cancelYesTexts());
}

void mainScript::askRestartGame() {
    messageBoxCancelYes(pv::tr(engine(), "message.restartGame"), "", "callbackRestart", cancelYesTexts());
}

void mainScript::askQuitGame() {
    messageBoxCancelYes(pv::tr(engine(), "message.quitGame"), "", "callbackQuit", cancelYesTexts());
}

void mainScript::callbackCloseGame() {
    engine().quit();
}
