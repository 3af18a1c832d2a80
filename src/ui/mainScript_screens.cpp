// The screen table: thirteen full-screen panels under "Canvas/", one showing at a time.
// Screen changes take effect at once here; the animated change between screens replaces this.
#include "match/mainScript.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"

namespace {
struct HostNote {
    const char* screen;
    const char* method;
    const char* logLine;
};
// Screens whose request tells the host which page the player enters.
constexpr HostNote hostNotes[] = {
    {"Stats", "ShowStats", "统计数据页YS"},     {"BallSelect", "ShowBallSelect", "选球页YS"},
    {"Pause", "ShowPause", "暂停页YS"},         {"Settings", "ShowSetting", "设置页YS"},
    {"EnterName", "ShowStart", "开始游戏YS"},   {"ModeSelect", "ShowStart", "开始游戏YS"},
    {"GameOver", "ShowWinAndLose", "结算页YS"}, {"Help", "ShowHelp", "帮助页YS"},
    {"HighScores", "ShowRank", "高分记录页YS"},
};
} // namespace

int mainScript::screenIndex(const std::string& screen) const {
    for (size_t i = 0; i < screensNameStringsArray.size(); ++i)
        if (screensNameStringsArray[i] == screen) return static_cast<int>(i);
    return -1;
}

void mainScript::switchScreen(std::string screen) {
    if (screenIndex(screen) < 0) {
        pv::log("switchScreen: no screen '", screen, "'");
        return;
    }
    for (const HostNote& n : hostNotes)
        if (screen == n.screen) notifyHost(n.method, n.logLine);
    prevScreen = curScreen.empty() ? screen : curScreen;
    showScreen(screen);
}

void mainScript::switchToPrevScreen() {
    // A return: the host heard of that screen when it was first entered; prevScreen stays.
    showScreen(prevScreen);
}

void mainScript::showScreen(const std::string& screen) {
    const int index = screenIndex(screen);
    for (size_t i = 0; i < screensObjArray.size(); ++i)
        screensObjArray[i]->setActive(static_cast<int>(i) == index);
    curScreen = screen;
}

void mainScript::doThisAfterAnim(void (mainScript::*action)()) {
    invoke(action, 0.0f);
}

void mainScript::backButtonFunctions() {
    if (curScreen == "InGame") {
        pauseGameFunction();
    } else if (curScreen == "Pause") {
        switchScreen("InGame");
        doThisAfterAnim(&mainScript::resumeGameFunction);
    } else if (curScreen == "Help") {
        showHelpScreen = false;
        switchScreen("InGame");
    } else if (curScreen == "GameOver") {
        quitToMainMenu();
    } else if (curScreen == "MessageBox") {
        switchToPrevScreen();
    } else if (curScreen == "Stats") {
        switchScreen(bGameComplete ? "GameOver" : "MainMenu");
    } else if (curScreen == "Settings") {
        switchScreen(bGamePaused ? "Pause" : "MainMenu");
    } else if (curScreen == "EnterName") {
        switchScreen(gameMode == VS_CPU || playerCount == 1 ? "MainMenu" : "ModeSelect");
    } else if (curScreen != "MainMenu" && curScreen != "BallSelect") {
        switchScreen("MainMenu");
    }
}

void mainScript::messageBoxOk(const std::string& text) {
    pv::log("message: ", text);
    messageBoxText->setText(text);
    // One OK button; it returns to the screen the message was shown over.
    messageBoxBtn1Obj->setActive(false);
    messageBoxBtn2Obj->setActive(false);
    messageBoxOkButton->node().setActive(true);
    if (!messageBoxOkBound) {
        messageBoxOkButton->onClick.addListener([this] { switchToPrevScreen(); });
        messageBoxOkBound = true;
    }
    switchScreen("MessageBox");
}
