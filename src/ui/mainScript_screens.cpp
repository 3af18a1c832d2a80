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

void mainScript::switchScreen(std::string screen) {
    int index = -1;
    for (int i = 0; i < 13; ++i)
        if (screensNameStringsArray[i] == screen) index = i;
    if (index < 0) {
        pv::log("switchScreen: no screen '", screen, "'");
        return;
    }
    for (const HostNote& n : hostNotes)
        if (screen == n.screen) notifyHost(n.method, n.logLine);
    for (int i = 0; i < 13; ++i) {
        if (!screensObjArray[i]) screensObjArray[i] = scene().find("Canvas/" + screensNameStringsArray[i]);
        if (screensObjArray[i]) screensObjArray[i]->setActive(i == index);
    }
    prevScreen = curScreen.empty() ? screen : curScreen;
    curScreen = screen;
}

void mainScript::doThisAfterAnim(const std::string& method) {
    if (!method.empty()) invoke(method, 0.0f);
}

void mainScript::backButtonFunctions() {
    if (curScreen == "InGame")
        pauseGameFunction();
    else if (curScreen == "Pause") {
        switchScreen("InGame");
        resumeGameFunction();
    } else if (curScreen == "Help") {
        showHelpScreen = false;
        switchScreen("InGame");
    } else if (curScreen == "GameOver")
        quitToMainMenu();
    else if (curScreen == "MessageBox")
        switchScreen(prevScreen);
    else if (curScreen != "MainMenu")
        switchScreen("MainMenu");
}

void mainScript::messageBoxOk(const std::string& text) {
    pv::log("message: ", text);
    const std::string box = "Canvas/MessageBox/BG/";
    pv::Node* message = scene().find(box + "Message");
    pv::Text* label = message ? message->getComponent<pv::Text>() : nullptr;
    if (!label) return;
    label->setText(text);
    // One OK button; it returns to the screen the message was shown over.
    for (const char* other : {"Buttons/Btn1", "Buttons/Btn2"})
        if (pv::Node* n = scene().find(box + other)) n->setActive(false);
    if (pv::Node* ok = scene().find(box + "Buttons/OkBtn")) {
        ok->setActive(true);
        if (auto* button = ok->getComponent<pv::Button>(); button && !messageBoxOkBound) {
            button->onClick.addListener([this] { switchScreen(prevScreen); });
            messageBoxOkBound = true;
        }
    }
    switchScreen("MessageBox");
}
