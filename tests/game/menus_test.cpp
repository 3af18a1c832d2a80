// The screen manager, the back key and the message boxes on the real scene: what each screen's
// back action reaches, the out-and-in animation on the real-time clock, callbacks by name.
#include "game_fixture.h"

#include "platform/host/recording_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/log_capture.h"
#include "ui/messageBoxScript.h"
#include "ui/tooltipScript.h"
#include "ui/uiAnimator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pvtest::GameFixture;

namespace {

// The tests below share this setup: the game scene runs with a host that records the calls made to
// it, and it is already settled when the test body starts. A test then requests a screen, runs
// frames or settles, and compares the static curScreen, the game's fields and the recorded calls.
struct MenuFixture : GameFixture {
    MenuFixture() {
        host = &pv::installRecordingHost(engine);
        settle();
    }
    // Shows a screen the way a control does, then lets the animation finish.
    void show(const std::string& screen) {
        game->switchScreen(screen);
        settle();
        // Whatever the screen's own appearance reported is dropped here, so hostMethods()
        // afterwards lists only calls caused by the step under test.
        host->clear();
    }
    // Keeps the order and any repeats of the calls but drops everything except the method name, so
    // an expected empty list means that no call at all was made.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> out;
        for (const pv::HostCall& c : host->calls())
            out.push_back(c.method);
        return out;
    }
    // Points at the recorder returned by installRecordingHost; the fixture only borrows it and
    // does not delete it.
    pv::RecordingHost* host = nullptr;
};

TEST(BackKey, EachScreenGoesWhereItsTableSays) {
    struct Case {
        const char* name;
        const char* from;
        bool paused, complete;
        const char* reached;
        float titleTarget; // -1: untouched (left at 1 to see it)
        std::vector<std::string> host;
    };
    const Case cases[] = {
        {"main menu asks to close", "MainMenu", false, false, "MessageBox", -1, {}},
        {"mode select", "ModeSelect", false, false, "MainMenu", 0, {}},
        {"about", "About", false, false, "MainMenu", -1, {}},
        {"stats from the menu", "Stats", false, false, "MainMenu", 0, {}},
        {"stats after a game", "Stats", false, true, "GameOver", -1, {"ShowWinAndLose"}},
        {"settings from the menu", "Settings", false, false, "MainMenu", 0, {}},
        {"settings while paused", "Settings", true, false, "Pause", -1, {"ShowPause"}},
        {"high scores", "HighScores", false, false, "MainMenu", -1, {}},
        {"ball selection ignores it", "BallSelect", false, false, "BallSelect", -1, {}},
        {"help", "Help", false, false, "InGame", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, so the screen history and flags of one case cannot decide
        // where the next one goes.
        MenuFixture f;
        f.show(c.from);
        // The flags are set directly after the screen is up, because Stats and Settings have two
        // rows each that differ only in them: Settings leads to MainMenu when not paused and to
        // Pause when paused.
        f.game->bGamePaused = c.paused;
        f.game->bGameComplete = c.complete;
        f.game->gameNameTargetPos = 1;
        // This goes through the engine's input, so a frame has to run before the game reacts; the
        // other tests call backButtonFunctions() directly.
        f.engine.input().backKey();
        f.frames(1);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, c.reached);
        // With the field preset to 1, "mode select" must bring it to 0, while "about", marked -1,
        // must still read 1.
        EXPECT_EQ(f.game->gameNameTargetPos, c.titleTarget < 0 ? 1.0f : c.titleTarget);
        EXPECT_EQ(f.hostMethods(), c.host);
        f.game->bGamePaused = f.game->bGameComplete = false;
    }
}

// The first and last rows have the same mode and player count but start from different screens, so
// the way back cannot be worked out from those two settings; it has to depend on the screen shown
// before EnterName.
TEST(BackKey, NameEntryReturnsWhereThePlayerCameFrom) {
    struct Case {
        int mode, players;
        const char* from;
    };
    for (const Case& c :
         {Case{mainScript::NORMAL, 1, "ModeSelect"}, Case{mainScript::VS_CPU, 2, "ModeSelect"},
          Case{mainScript::NORMAL, 3, "ModeSelect"}, Case{mainScript::NORMAL, 1, "MainMenu"}}) {
        SCOPED_TRACE(std::string(c.from) + " " + std::to_string(c.players));
        MenuFixture f;
        f.show(c.from);
        f.game->setGameMode(c.mode);
        f.game->setPlayerCount(c.players);
        f.show("EnterName");
        f.game->gameNameTargetPos = 1;
        f.game->backButtonFunctions();
        f.settle();
        EXPECT_EQ(mainScript::curScreen, c.from);
        EXPECT_EQ(f.game->gameNameTargetPos, 0.0f);
    }
}

TEST(BackKey, InGamePausesAndPauseResumesThroughTheAnimation) {
    MenuFixture f;
    f.startMatch();
    f.host->clear();
    f.game->backButtonFunctions();
    // Checked before settling: the pause flag is set within the call itself, while the Pause
    // screen is only expected once the animation is over.
    EXPECT_TRUE(f.game->bGamePaused);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "Pause");
    EXPECT_EQ(f.hostMethods(), std::vector<std::string>{"ShowPause"});
    // Leaving the pause: the resume is the action after the out-animation, at time scale 0.
    f.game->backButtonFunctions();
    EXPECT_TRUE(f.game->bGamePaused);
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(f.game->bGamePaused);
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
}

TEST(MenuAnimation, TheOldScreenStaysUntilTheOutAnimationEndsAndMovesWhilePaused) {
    MenuFixture f;
    // Stopping scaled time before the request means that an animation driven by it would never
    // finish, and the frame limit below would catch that.
    f.engine.time().timeScale = 0;
    f.game->switchScreen("About");
    f.game->doThisAfterAnim("gameNameOut");
    int framesShown = 0;
    // The cap of 120 frames turns a stuck animation into a failed check instead of an endless
    // loop. The checks after it accept 6 to 59 frames.
    while (mainScript::curScreen == "MainMenu" && framesShown < 120) {
        EXPECT_TRUE(f.scene().find("Canvas/MainMenu")->activeSelf());
        EXPECT_EQ(f.game->gameNameTargetPos, 0.0f) << "the action waits for the arrival";
        f.frames(1);
        ++framesShown;
    }
    EXPECT_GT(framesShown, 5) << "the menu moved out over several frames";
    EXPECT_LT(framesShown, 60) << "and did so at time scale 0";
    EXPECT_EQ(mainScript::curScreen, "About");
    EXPECT_FALSE(f.scene().find("Canvas/MainMenu")->activeSelf());
    EXPECT_TRUE(f.scene().find("Canvas/About")->activeSelf());
    // The loop ends on the frame in which the screen changes; the queued action is given one more
    // frame to run.
    f.frames(1);
    EXPECT_EQ(f.game->gameNameTargetPos, 1.0f) << "the action ran, once";
    f.settle();
    EXPECT_EQ(mainScript::btnAnimValue, 0.0f);
    EXPECT_FALSE(mainScript::bAnimateGui);
}

TEST(MenuAnimation, ALaterRequestDuringTheOutAnimationWins) {
    MenuFixture f;
    f.game->switchScreen("Stats");
    // Three frames are too few for the main menu to leave, which takes more than five in the test
    // above, so the second request arrives while the first is still pending.
    f.frames(3);
    f.game->switchScreen("HighScores");
    EXPECT_EQ(f.game->prevScreen, "MainMenu") << "the screen still shown";
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "HighScores");
    EXPECT_FALSE(f.scene().find("Canvas/Stats")->activeSelf());
    // Two returns in a row go to the same screen.
    f.game->switchToPrevScreen();
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
    // The first return went from HighScores to MainMenu. A plain swap of current and previous
    // would now lead back to HighScores; the check requires staying on MainMenu.
    f.game->switchToPrevScreen();
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
}

TEST(MenuAnimation, ElementsRestWhereTheSceneLaysThemOut) {
    MenuFixture f;
    pv::Node& play = *f.scene().find("Canvas/MainMenu/PlayBtn");
    auto* rect = play.getComponent<pv::RectTransform>();
    // At rest within the animation's arrival tolerance of the scene's layout.
    EXPECT_NEAR(rect->anchoredPosition.y, -370.0f, 2.0f);
    f.game->switchScreen("About");
    f.frames(8);
    // From rest at about -370, the button must have risen by at least 68 units after eight frames.
    EXPECT_GT(rect->anchoredPosition.y, -300.0f) << "flying toward its anchor";
}

TEST(MessageBoxes, QuestionsRunTheirCallbackOnceOnYesAndNothingOnCancel) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop ask both questions, each with yes and with cancel.
        void (mainScript::*ask)();
        bool yes;
        const char* after;
    };
    const Case cases[] = {
        {"quit, yes", &mainScript::askQuitGame, true, "MainMenu"},
        {"quit, cancel", &mainScript::askQuitGame, false, "Pause"},
        {"restart, yes", &mainScript::askRestartGame, true, "InGame"},
        {"restart, cancel", &mainScript::askRestartGame, false, "Pause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        f.startMatch();
        // Puts the match in the middle of a shot before pausing, so that the restart case has a
        // started shot to clear.
        f.game->shotStarted = true;
        f.ball().setVelocity({0, 0, 30});
        f.frames(10);
        f.game->pauseGameFunction();
        f.settle();
        (f.game->*c.ask)();
        f.settle();
        ASSERT_EQ(mainScript::curScreen, "MessageBox");
        EXPECT_TRUE(f.scene().find("Canvas/MessageBox/BG/Buttons/Btn2")->activeSelf());
        EXPECT_FALSE(f.scene().find("Canvas/MessageBox/BG/Buttons/OkBtn")->activeSelf());
        EXPECT_EQ(f.scene().find("Canvas/MessageBox/BG/Buttons/Btn2/Text")->getComponent<pv::Text>()->text,
                  "是的");
        // Btn2 is the yes button, as its label was just checked, and Btn1 cancels.
        const std::string button = c.yes ? "Btn2" : "Btn1";
        f.scene().find("Canvas/MessageBox/BG/Buttons/" + button)->getComponent<pv::Button>()->click();
        f.settle();
        EXPECT_EQ(mainScript::curScreen, c.after);
        // Yes must end the pause and restore time scale 1 for both questions; cancel must leave
        // the match paused at 0.
        EXPECT_EQ(f.game->bGamePaused, !c.yes);
        EXPECT_EQ(f.engine.time().timeScale, c.yes ? 1.0f : 0.0f);
        // The conversion to std::string compares the text; two plain char pointers would compare
        // addresses.
        if (c.yes && c.after == std::string("InGame")) {
            EXPECT_FALSE(f.game->shotStarted) << "a fresh game";
        }
    }
}

TEST(MessageBoxes, TheCloseQuestionQuitsOnlyOnYes) {
    MenuFixture f;
    f.game->backButtonFunctions();
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "MessageBox");
    EXPECT_EQ(messageBoxScript::msgText, "您确定要关闭游戏吗？");
    f.game->backButtonFunctions(); // back on the box is its cancel
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
    EXPECT_FALSE(f.engine.quitRequested());
    f.game->askCloseGame();
    f.settle();
    f.game->messageBoxOnYes();
    f.frames(1);
    EXPECT_TRUE(f.engine.quitRequested());
}

TEST(MessageBoxes, AnOkBoxShowsOnlyOkAndTheBoxFollowsItsText) {
    MenuFixture f;
    // A question is opened and cancelled first, so its two buttons have been in use and the OK box
    // has to hide them again.
    f.game->askQuitGame();
    f.settle();
    f.game->messageBoxOnCancel();
    f.settle();
    const std::string longText(400, 'w');
    f.game->messageBoxOk("短", "");
    f.settle();
    auto* layout = f.scene().find("Canvas/MessageBox/BG/Message")->getComponent<pv::LayoutElement>();
    // Copied as a number because the same layout element serves the next box and its height will
    // change.
    const float shortHeight = layout->preferredHeight;
    EXPECT_TRUE(f.scene().find("Canvas/MessageBox/BG/Buttons/OkBtn")->activeSelf());
    EXPECT_FALSE(f.scene().find("Canvas/MessageBox/BG/Buttons/Btn1")->activeSelf());
    EXPECT_FALSE(f.scene().find("Canvas/MessageBox/BG/Buttons/Btn2")->activeSelf());
    f.game->messageBoxOnCancel();
    f.settle();
    std::string words;
    // Forty repeats of a nine-character sentence give 360 characters against the single one
    // before, enough to wrap over many lines.
    for (int i = 0; i < 40; ++i)
        words += "游戏进度将会丢失。";
    f.game->messageBoxOk(words, "");
    f.settle();
    EXPECT_GT(layout->preferredHeight, shortHeight * 3) << "a long text makes the box taller";
}

TEST(MessageBoxes, AnUnknownCallbackIsReportedAndTheBoxStillCloses) {
    MenuFixture f;
    f.show("Stats");
    // Capturing starts after Stats is up, so the count below covers only the opening and closing
    // of the box.
    pvtest::LogCapture log;
    f.game->messageBoxOk("提示", "noSuchCallback");
    f.settle();
    f.game->messageBoxOnCancel();
    f.settle();
    EXPECT_EQ(log.count("no method 'noSuchCallback'"), 1);
    EXPECT_EQ(mainScript::curScreen, "Stats");
}

TEST(Tooltips, SettingsBackClosesBoth) {
    MenuFixture f;
    f.show("Settings");
    auto* tip = f.scene().find("Canvas/Settings/SpinTooltip1")->getComponent<tooltipScript>();
    tip->toggleTooltip();
    f.seconds(0.5f);
    EXPECT_NEAR(tip->value(), 1.0f, 0.01f);
    // No frame runs between the two calls, so only the target flips, from 1 to 0 and back to 1.
    tip->toggleTooltip();
    tip->toggleTooltip(); // reversed twice: open again
    EXPECT_EQ(tip->animTarget, 1.0f);
    f.game->backButtonFunctions();
    // Read without running a frame: the back action sets the closing target at once, and the
    // tooltip's value is not checked here.
    EXPECT_EQ(tip->animTarget, 0.0f);
}

} // namespace
