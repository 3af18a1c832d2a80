// Message boxes from the controller's side: the requests, the two answers (each dispatches its
// callback by name, then returns to the screen under the box) and the game's questions.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "ui/messageBoxScript.h"

namespace {
const std::array<std::string, 2> kCancelYes = {"取消", "是的"};
} // namespace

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

void mainScript::askCloseGame() {
    messageBoxCancelYes("您确定要关闭游戏吗？", "", "callbackCloseGame", kCancelYes);
}

void mainScript::askRestartGame() {
    messageBoxCancelYes("你确定想重新开始游戏吗？ 游戏进度将会丢失。", "", "callbackRestart", kCancelYes);
}

void mainScript::askQuitGame() {
    messageBoxCancelYes("您确定要退出游戏吗？", "", "callbackQuit", kCancelYes);
}

void mainScript::callbackCloseGame() {
    engine().quit();
}
