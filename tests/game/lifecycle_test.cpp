// The life of a match on the real scene: the name check and tab layout of a start from the
// name-entry screen, replays, result panels and statistics at the end, the host calls in order,
// pause and a restart from it, and leaving or restarting while the computer is about to bowl.
#include "game_fixture.h"

#include "startup/match_setup.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/host/recording_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pvtest::GameFixture;

namespace {

// The names are static members of mainScript and outlive a fixture, so the fixture writes these at
// both its start and its end.
const std::array<std::string, 4> kDefaultNames = {"玩家1", "玩家2", "玩家3", "玩家4"};

// Drives the real game scene but takes short cuts through a match: finishWith writes the score
// arrays and closes one last frame, and bowl fells pins through their triggers instead of rolling
// the ball. The static names and statistics are set to known values first, because a new scene
// alone does not reset statics.
struct LifecycleFixture : GameFixture {
    LifecycleFixture() {
        mainScript::playerNames = kDefaultNames;
        // The statistics are static too. From zero, a test can expect exactly one game and that
        // game's score after a finish.
        mainScript::totalGamesPlayed = mainScript::totalScore = mainScript::bestScore = 0;
        for (size_t i = 0; i < 4; ++i)
            game->enterNamePlayerTexts[i]->setTextWithoutNotify(kDefaultNames[i]);
    }
    // Some tests put other names into the static array, so the defaults go back for whichever test
    // runs next.
    ~LifecycleFixture() { mainScript::playerNames = kDefaultNames; }

    // The way the menus reach a start: mode, count, then the name-entry screen.
    void toNameEntry(mainScript::GAME_MODES mode, int players) {
        // The mode goes in before the count, since the name fields shown depend on both: two
        // players against the computer need one field, two people need two.
        game->setGameMode(mode);
        game->setPlayerCount(players);
        game->switchScreen("EnterName");
        settle();
    }
    // Ends the game at once with the given final totals, through the scoring step: the last
    // player closes an open tenth frame.
    void finishWith(const std::vector<int>& totals) {
        // totals holds one entry per player of the running match and must not be empty, or last
        // would be -1 and index outside the arrays.
        const int last = static_cast<int>(totals.size()) - 1;
        for (size_t p = 0; p < totals.size(); ++p) {
            // Every player is first marked as finished: the total stands in the tenth frame, index
            // 9, and the next frame to calculate is 10, past the end.
            game->runningTotalScoreArray[p][9] = totals[p];
            game->nextFrameToCalculate[p] = 10;
        }
        const size_t l = static_cast<size_t>(last);
        game->currentTurn = last;
        // The last player's tenth frame is then opened again: no strike or spare, total -1 for not
        // yet calculated, and the ninth frame five short. The five fallen pins make up the
        // difference, so for totals {120, 80} player 1 goes from 75 to 80 and the game ends by its
        // own scoring.
        game->nextFrameToCalculate[l] = 9;
        game->strikeSpareArray[l][9] = 0;
        game->runningTotalScoreArray[l][9] = -1;
        game->runningTotalScoreArray[l][8] = totals[l] - 5;
        game->totalFallenPins = 5;
        game->calculateFrameScores();
        playOutLastCard();
    }
    void bowl(int pins) {
        // Only pins still standing count towards the number, taken from index 0 up. If fallenArray
        // still marks 0 to 2 after bowl(3), a following bowl(4) fells 3 to 6. Asking for more than
        // are standing fells the rest and stops.
        for (int i = 0, left = pins; i < 10 && left > 0; ++i)
            if (game->fallenArray[static_cast<size_t>(i)] == 0) {
                game->fallTriggerOnExit(i);
                --left;
            }
        // No ball has rolled, so the end of the shot is called by hand. This is what scores the
        // pins and passes the turn on, as after a strike against the computer.
        game->resetBall();
        frames(1);
        playOutLastCard();
    }
    pv::RectTransform& tab(int i) { return *game->scorecardNamesBtnsRectTransform[static_cast<size_t>(i)]; }
};

} // namespace

TEST(MatchStart, ABlankNameInAnySlotRefusesTheStart) {
    // The match has two players, yet slots 2 and 3 are tried as well: a blank name refuses the
    // start even where nobody plays.
    for (int blank = 0; blank < 4; ++blank) {
        LifecycleFixture fx;
        fx.toNameEntry(mainScript::NORMAL, 2);
        // Slots in the game are typed into their field; the others only exist as names.
        mainScript::playerNames[static_cast<size_t>(blank)] = "  ";
        // Spaces in the name and a space with a tab in the field: whitespace alone counts as
        // blank.
        fx.game->enterNamePlayerTexts[static_cast<size_t>(blank)]->setTextWithoutNotify(" \t");
        fx.game->startGame();
        fx.settle();
        EXPECT_EQ(mainScript::curScreen, "MessageBox") << "blank slot " << blank;
        pv::Text* message = fx.scene().find("Canvas/MessageBox")->getComponentInChildren<pv::Text>(true);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text, "请输入玩家姓名。");
        EXPECT_FALSE(fx.game->levelParentObj->activeSelf()) << "no game was started";
    }
}

TEST(MatchStart, SetPlayerCountFillsBlankNamesAndShowsTheFieldsInPlay) {
    LifecycleFixture fx;
    mainScript::playerNames[2] = " ";
    fx.game->setGameMode(mainScript::NORMAL);
    fx.game->setPlayerCount(3);
    // The filled name has a space before the number, unlike the fixture's default "玩家3", so a
    // match here shows that setPlayerCount wrote it.
    EXPECT_EQ(mainScript::playerNames[2], "玩家 3");
    EXPECT_EQ(fx.game->enterNamePlayerTexts[2]->text, "玩家 3");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(fx.game->enterNamePlayerTexts[i]->node().activeSelf(), i < 3) << i;
    fx.game->setGameMode(mainScript::VS_CPU);
    // The count of two includes the computer, which has no name to type, so only the first field
    // stays.
    fx.game->setPlayerCount(2);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(fx.game->enterNamePlayerTexts[i]->node().activeSelf(), i == 0) << i;
}

TEST(MatchStart, NameTabsAreLaidOutForThePlayersInTheGame) {
    struct Case {
        mainScript::GAME_MODES mode;
        int players;
        float width;
    };
    // The tabs share a width of 600 evenly: 600 for one player, 300 for two, 200 for three and 150
    // for four. Tab i starts at i times that width.
    for (const Case& c : {Case{mainScript::NORMAL, 1, 600}, Case{mainScript::NORMAL, 3, 200},
                          Case{mainScript::NORMAL, 4, 150}, Case{mainScript::VS_CPU, 2, 300}}) {
        LifecycleFixture fx;
        // Otherwise the first start would stop at the Help screen and not reach InGame.
        fx.game->showHelpScreen = false;
        // Slot 1 gets a name of its own in the array and in the field, so that the check below can
        // tell a typed name from the one the computer is given in the same slot.
        mainScript::playerNames[1] = "Bea";
        fx.game->enterNamePlayerTexts[1]->setTextWithoutNotify("Bea");
        fx.toNameEntry(c.mode, c.players);
        fx.game->startGame();
        fx.settle();
        EXPECT_EQ(mainScript::curScreen, "InGame");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fx.tab(i).node().activeSelf(), i < c.players) << c.players << " players, tab " << i;
            if (i >= c.players) continue;
            EXPECT_FLOAT_EQ(fx.tab(i).sizeDelta.x, c.width) << c.players << " players, tab " << i;
            EXPECT_FLOAT_EQ(fx.tab(i).anchoredPosition.x, c.width * static_cast<float>(i));
        }
        EXPECT_EQ(fx.game->scorecardNamesTexts[1]->text, c.mode == mainScript::VS_CPU ? "电脑" : "Bea");
        EXPECT_EQ(fx.game->scorecardNamesTexts[0]->text, "玩家1");
    }
}

TEST(MatchStart, TheFirstGameShowsTheHelpAndAReplaySkipsTheNameCheck) {
    LifecycleFixture fx;
    fx.toNameEntry(mainScript::NORMAL, 2);
    fx.game->startGame();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "Help");
    fx.press({540, 900});
    fx.release({540, 900});
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    // Dismissing the help also clears the flag, which lets the replay below go straight to InGame.
    EXPECT_FALSE(fx.game->showHelpScreen);

    fx.finishWith({120, 80});
    fx.settle();
    ASSERT_EQ(mainScript::curScreen, "GameOver");
    mainScript::playerNames[3] = ""; // would fail the name check
    // A marker: a start that laid out the tabs again would write the player's name over it.
    fx.game->scorecardNamesTexts[0]->setText("kept");
    fx.game->startGame();
    fx.settle();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(fx.game->bGameComplete);
    EXPECT_EQ(fx.game->scorecardNamesTexts[0]->text, "kept");
    // finishWith had left 120 here. The -1 shows that the replay cleared the old sheet.
    EXPECT_EQ(fx.game->runningTotalScoreArray[0][9], -1);
    EXPECT_TRUE(fx.game->levelParentObj->activeSelf());
    EXPECT_FALSE(fx.game->menuBgObj->activeSelf());
}

TEST(GameOver, ResultPanels) {
    enum Panel { Draw, Single, VsCpu, PassNPlay };
    struct Case {
        const char* name;
        mainScript::GAME_MODES mode;
        std::vector<int> totals;
        Panel panel;
        bool particles;
        std::string winner;    // vs-computer or pass-and-play winner text
        std::string rankLines; // pass-and-play ranking
    };
    // Level scores give the draw panel when two play. With four, the tie at 170 still names a
    // winner, and the later slot ranks first: Cid in slot 2 stands above Ann in slot 0. The
    // particles stay off only when the computer wins.
    const std::vector<Case> cases = {
        {"computer draw", mainScript::VS_CPU, {180, 180}, Draw, true, "", ""},
        {"computer wins", mainScript::VS_CPU, {150, 180}, VsCpu, false, "电脑", ""},
        {"human wins", mainScript::VS_CPU, {201, 150}, VsCpu, true, "Ann", ""},
        {"one player", mainScript::NORMAL, {145}, Single, true, "", ""},
        {"two players level", mainScript::NORMAL, {99, 99}, Draw, true, "", ""},
        {"two players", mainScript::NORMAL, {99, 100}, PassNPlay, true, "Bea", "Bea :  100\nAnn :  99"},
        {"three players",
         mainScript::NORMAL,
         {150, 201, 99},
         PassNPlay,
         true,
         "Bea",
         "Bea :  201\nAnn :  150\nCid :  99"},
        {"four, tie at the top",
         mainScript::NORMAL,
         {170, 90, 170, 20},
         PassNPlay,
         true,
         "Cid",
         "Cid :  170\nAnn :  170\nBea :  90\nDot :  20"},
    };
    for (const Case& c : cases) {
        LifecycleFixture fx;
        // The fixture's constructor has just put the default names back, so the case's names must
        // follow it.
        mainScript::playerNames = {"Ann", "Bea", "Cid", "Dot"};
        fx.startMatch(c.mode, static_cast<int>(c.totals.size()));
        fx.finishWith(c.totals);
        fx.settle();
        mainScript& g = *fx.game;
        ASSERT_TRUE(g.bGameComplete) << c.name;
        EXPECT_EQ(mainScript::curScreen, "GameOver") << c.name;
        // Each panel is compared with the expected one, so these four checks also prove that the
        // other three are hidden.
        EXPECT_EQ(g.gameOverPanelDraw->activeSelf(), c.panel == Draw) << c.name;
        EXPECT_EQ(g.gameOverPanelSinglePlayer->activeSelf(), c.panel == Single) << c.name;
        EXPECT_EQ(g.gameOverPanelVsCPU->activeSelf(), c.panel == VsCpu) << c.name;
        EXPECT_EQ(g.gameOverPanelPassNPlay->activeSelf(), c.panel == PassNPlay) << c.name;
        EXPECT_EQ(g.gameOverParticlesParent->activeSelf(), c.particles) << c.name;
        if (c.panel == VsCpu) {
            EXPECT_EQ(g.gameOverVsCPUWinnerNameText->text, c.winner) << c.name;
            EXPECT_EQ(g.gameOverVsCPUP1NameText->text, "Ann");
            EXPECT_EQ(g.gameOverVsCPUScoreP1Text->text, std::to_string(c.totals[0]));
            EXPECT_EQ(g.gameOverVsCPUScoreP2Text->text, std::to_string(c.totals[1]));
        }
        if (c.panel == Single) {
            EXPECT_EQ(g.gameOverSinglePlayerScoreText->text, std::to_string(c.totals[0]));
        }
        if (c.panel == PassNPlay) {
            EXPECT_EQ(g.gameOverPassNPlayNameText->text, c.winner) << c.name;
            EXPECT_EQ(g.gameOverPassNPlayAllScoresText->text, c.rankLines) << c.name;
        }
        // Statistics count the game and player 0's score, whatever the mode.
        EXPECT_EQ(mainScript::totalGamesPlayed, 1) << c.name;
        EXPECT_EQ(mainScript::totalScore, c.totals[0]) << c.name;
        // The buttons come 2.7 s later, the spinner until then.
        EXPECT_FALSE(g.gameOverButtonsParent->activeSelf());
        EXPECT_TRUE(g.gameOverLoadingRound->activeSelf());
        // Just past the 2.7 s delay. A longer delay in the game needs a longer wait here.
        fx.seconds(2.8f);
        EXPECT_TRUE(g.gameOverButtonsParent->activeSelf()) << c.name;
        EXPECT_FALSE(g.gameOverLoadingRound->activeSelf());
    }
}

TEST(GameOver, MarksAndAverageScore) {
    struct Case {
        int gamesBefore, scoreBefore, bestBefore, final;
        bool newBest, perfect;
        const char* average;
    };
    // The average takes in the finished game and drops the fraction: (300 + 150) / 4 is 112.5 and
    // shows "112". A total of 0 shows "- -" although a game was played. In the last case 300 only
    // equals the old best, so it is perfect but no new best.
    for (const Case& c :
         {Case{3, 300, 140, 150, true, false, "112"}, Case{3, 300, 290, 300, true, true, "150"},
          Case{0, 0, 0, 0, false, false, "- -"}, Case{5, 600, 300, 300, false, true, "150"}}) {
        LifecycleFixture fx;
        fx.startMatch();
        // These replace the zeros from the fixture and must be in place before finishWith, which
        // adds the finished game to them.
        mainScript::totalGamesPlayed = c.gamesBefore;
        mainScript::totalScore = c.scoreBefore;
        mainScript::bestScore = c.bestBefore;
        fx.finishWith({c.final});
        EXPECT_EQ(fx.game->gameOverSPNewBestScore->activeSelf(), c.newBest) << c.final;
        EXPECT_EQ(fx.game->gameOverSPPerfectScore->activeSelf(), c.perfect) << c.final;
        EXPECT_EQ(mainScript::averageScore, c.average) << c.final;
        EXPECT_EQ(mainScript::bestScore, std::max(c.bestBefore, c.final));
    }
}

TEST(HostCalls, ScreensAndTheReturnHomeInOrder) {
    LifecycleFixture fx;
    pv::RecordingHost& host = pv::installRecordingHost(fx.engine);
    std::vector<std::string> log;
    std::vector<size_t> logLinesAtCall;
    pv::setLogSink([&](std::string_view line) { log.emplace_back(line); });
    // Notes how many lines the log held at the moment of each call. With n lines, entry n - 1 is
    // the one written last before the call, which is how the order is checked below.
    host.onCall = [&](const pv::HostCall&) { logLinesAtCall.push_back(log.size()); };

    fx.toNameEntry(mainScript::NORMAL, 1);
    fx.game->startGame(); // Help
    fx.settle();
    fx.press({540, 900}); // dismissing the help
    fx.release({540, 900});
    fx.settle();
    fx.game->pauseGameFunction(); // Pause
    fx.settle();
    fx.game->callbackRestart(); // InGame: no call
    fx.settle();
    // With this set, the two balls below are enough to end the match, instead of ten frames.
    fx.game->CHEAT_ENABLED = true;
    fx.bowl(3);
    fx.bowl(4); // GameOver
    fx.settle();
    fx.game->quitToMainMenu(); // ShowHome, then the main menu (no call)
    fx.settle();
    // The sink writes into the local log, so it is taken out before that vector goes away. It also
    // has to come before the asserts, since a failed ASSERT leaves the test at once.
    pv::setLogSink({});

    std::vector<std::string> methods;
    for (const pv::HostCall& c : host.calls())
        methods.push_back(c.method);
    // The full list is compared, so a call sent for the restart into InGame or for the main menu
    // would fail as an extra entry.
    EXPECT_EQ(methods,
              (std::vector<std::string>{"ShowStart", "ShowHelp", "ShowPause", "ShowWinAndLose", "ShowHome"}));
    // Each call follows its own log line.
    const std::vector<std::string> lines = {"开始游戏YS", "帮助页YS", "暂停页YS", "结算页YS", "返回主页YS"};
    // The loop below indexes both vectors with one counter, so their sizes must agree before it
    // starts.
    ASSERT_EQ(logLinesAtCall.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Guards the n - 1 below: the count is unsigned, and 0 would wrap round to a huge index.
        ASSERT_GE(logLinesAtCall[i], 1u);
        EXPECT_EQ(log[logLinesAtCall[i] - 1], lines[i]);
    }
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
    EXPECT_EQ(mainScript::adDisplacement, 100);
}

TEST(Pause, StopsGameTimeAndARestartFromItPlaysAgain) {
    LifecycleFixture fx;
    fx.startMatch();
    // A ball on its way down the lane.
    fx.game->shotStarted = true;
    // The velocity is set directly, without a throw. shotStarted is set by hand beside it so that
    // the game treats the ball as rolling and the restart has a shot to clear.
    fx.ball().setVelocity({0, 0, 40});
    fx.frames(10);
    fx.game->pauseGameFunction();
    // One frame passes before the position and time are noted, so that the comparison starts from
    // a game that is already paused.
    fx.frames(1);
    const pv::Vec3 before = fx.ball().position();
    const double gameTime = fx.engine.time().time;
    fx.seconds(2.0f);
    EXPECT_EQ(fx.ball().position(), before);
    // Exact equality is meant: at time scale 0 a frame adds nothing to game time, while the two
    // seconds of frames still run.
    EXPECT_EQ(fx.engine.time().time, gameTime);
    EXPECT_TRUE(fx.game->bGamePaused);
    EXPECT_EQ(mainScript::curScreen, "Pause");

    fx.game->callbackRestart();
    fx.settle();
    EXPECT_EQ(fx.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(fx.game->bGamePaused);
    EXPECT_FALSE(fx.game->shotStarted);
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_LT(glm::distance(fx.ball().position(), fx.game->ballStartPos), 1e-3f);
    // A time scale of 1 is only a setting. These frames show that the clock really moves again
    // after the restart.
    fx.frames(5);
    EXPECT_GT(fx.engine.time().time, gameTime) << "game time runs again";
}

TEST(Pause, IsRefusedOnceTheGameIsOver) {
    LifecycleFixture fx;
    fx.startMatch();
    fx.finishWith({90});
    fx.game->pauseGameFunction();
    fx.settle();
    EXPECT_FALSE(fx.game->bGamePaused);
    // A pause sets the time scale to 0, so 1 shows that the refused call left time alone and the
    // result screen can go on running.
    EXPECT_EQ(fx.engine.time().timeScale, 1.0f);
    EXPECT_EQ(mainScript::curScreen, "GameOver");
}

// After the human's ball against the computer, the card hides itself after 3 s and the computer
// starts its turn. Leaving the match or starting a new one must end that turn for good.
TEST(ComputerTurn, EndsWhenTheMatchIsLeftOrRestarted) {
    enum When { BeforeTheCardHides, WhileThinking };
    enum How { Quit, NewGame };
    // Four runs: the match is left or started anew, each time either while the computer's turn is
    // still pending or once it has begun.
    for (When when : {BeforeTheCardHides, WhileThinking})
        for (How how : {Quit, NewGame}) {
            LifecycleFixture fx;
            fx.startMatch(mainScript::VS_CPU);
            // A strike ends the human's frame with one ball, so the turn passes to player 1, the
            // computer.
            fx.bowl(10); // the human's strike; the computer is next
            ASSERT_EQ(fx.game->currentTurn, 1);
            if (when == WhileThinking) {
                // A little over the card's 3 s, enough for the computer's turn to have begun but
                // not for its throw.
                fx.seconds(3.2f);
                ASSERT_TRUE(fx.game->aiPlaying);
                ASSERT_TRUE(fx.game->bottomBlinkingTextObj->activeSelf());
            }
            if (how == Quit)
                fx.game->quitToMainMenu();
            else
                fx.game->startGame();
            // Longer than the 3 s the card takes, with time to spare, so a turn left pending would
            // start within the wait and show in the checks below.
            fx.seconds(6.0f);
            const std::string label =
                std::string(when == WhileThinking ? "while thinking" : "before the card hides") +
                (how == Quit ? ", quit" : ", new game");
            EXPECT_FALSE(fx.game->aiPlaying) << label;
            EXPECT_FALSE(fx.game->shotStarted) << label;
            // Not rolled: still at its start along and across the lane (off the lane it may sink).
            const pv::Vec3 at = fx.ball().position(), start = fx.game->ballStartPos;
            EXPECT_LT(glm::distance(pv::Vec2(at.x, at.z), pv::Vec2(start.x, start.z)), 0.05f) << label;
            EXPECT_FALSE(fx.game->bottomBlinkingTextObj->activeSelf()) << label;
        }
}

TEST(MatchStart, TheMessageBoxOkButtonReturnsToTheNameEntry) {
    LifecycleFixture fx;
    fx.toNameEntry(mainScript::NORMAL, 1);
    // Slot 3 is not in this one-player match, but its blank name is enough to bring up the box.
    mainScript::playerNames[3] = "";
    fx.game->startGame();
    fx.settle();
    ASSERT_EQ(mainScript::curScreen, "MessageBox");
    auto* ok = fx.scene().find("Canvas/MessageBox/BG/Buttons/OkBtn")->getComponent<pv::Button>();
    ASSERT_NE(ok, nullptr);
    ok->click();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "EnterName");
}

namespace {

// Back from a screen reached from inside a match returns into the match (the main menu would
// leave the game paused at time scale 0, or the result screen without its way home).
TEST(BackPaths, SettingsAndStatisticsReturnIntoTheMatchTheyWereOpenedFrom) {
    LifecycleFixture fx;
    fx.startMatch();
    fx.game->pauseGameFunction();
    fx.settle();
    fx.game->switchScreen("Settings"); // the pause screen's 设置
    fx.settle();
    fx.game->backButtonFunctions();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "Pause");
    // Coming back from the settings must not resume the match: it is still paused, and only the
    // next step back sets the time scale to 1 again.
    EXPECT_EQ(fx.engine.time().timeScale, 0.0f);
    fx.game->backButtonFunctions();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(fx.game->bGamePaused);
    EXPECT_EQ(fx.engine.time().timeScale, 1.0f);

    fx.game->CHEAT_ENABLED = true;
    fx.bowl(3);
    fx.bowl(4);
    fx.settle();
    ASSERT_EQ(mainScript::curScreen, "GameOver");
    fx.game->switchScreen("Stats"); // the result screen's 统计
    fx.settle();
    fx.game->backButtonFunctions();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "GameOver");
    // The result screen's own way back leads home and clears bGameComplete, so the finished match
    // does not linger behind the main menu.
    fx.game->backButtonFunctions();
    fx.settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
    EXPECT_FALSE(fx.game->bGameComplete);

    // From the main menu both go back to it.
    for (const char* screen : {"Settings", "Stats"}) {
        // The same back function with no match behind it: the target depends on where the screen
        // was opened from, not on the screen.
        fx.game->switchScreen(screen);
        fx.settle();
        fx.game->backButtonFunctions();
        fx.settle();
        EXPECT_EQ(mainScript::curScreen, "MainMenu") << screen;
    }
}

// A message box over a screen returns to it, by OK or by the back key, without telling the host
// about that screen a second time.
TEST(BackPaths, LeavingAMessageBoxSendsNoHostCall) {
    LifecycleFixture fx;
    // The recorder goes in before the settings open, so their one genuine call is in the list.
    pv::RecordingHost& host = pv::installRecordingHost(fx.engine);
    fx.game->switchScreen("Settings");
    fx.settle();
    // The first pass leaves by the back function, the second by the OK button, both from a box
    // over the same screen.
    for (int viaOk = 0; viaOk < 2; ++viaOk) {
        fx.game->messageBoxOk("提示", "");
        fx.settle();
        ASSERT_EQ(mainScript::curScreen, "MessageBox");
        if (viaOk)
            fx.scene().find("Canvas/MessageBox/BG/Buttons/OkBtn")->getComponent<pv::Button>()->click();
        else
            fx.game->backButtonFunctions();
        fx.settle();
        EXPECT_EQ(mainScript::curScreen, "Settings");
    }
    std::vector<std::string> methods;
    for (const pv::HostCall& c : host.calls())
        methods.push_back(c.method);
    // The single entry is from opening the settings. Neither showing the box twice nor returning
    // from it twice may add another.
    EXPECT_EQ(methods, std::vector<std::string>{"ShowSetting"});
}

// Tools start games without the name-entry screen; the scorecard still shows one tab per player.
TEST(MatchStart, AStartFromAToolLaysOutOneTabPerPlayer) {
    for (const char* kind : {"single", "pass:3", "vs-cpu"}) {
        SCOPED_TRACE(kind);
        LifecycleFixture fx;
        auto k = pvgame::parseMatchKind(kind);
        // The parsed kind is dereferenced below, which needs a successful parse.
        ASSERT_TRUE(k.ok());
        // Starts the match without toNameEntry, so the tabs have to be laid out by this path
        // itself.
        pvgame::startMatch(*fx.game, *k);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fx.tab(i).node().activeSelf(), i < k->playerCount) << "tab " << i;
    }
}

} // namespace
