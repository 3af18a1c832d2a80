// Pictures of every screen of the game as a player sees them at 540 x 960, one mid-animation,
// both kinds of message box, and the particles that must show over the menu backgrounds; every
// screen again in English, on the phone and on a 4:3 tablet.
// Written to <build>/pictures/screen_*.png (screen_*_en.png, screen_*_4x3_en.png).
#include "picture_support.h"

#include "harness/autoplay.h"
#include "match/mainScript.h"
#include "platform/app/frame_drawer.h"
#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"
#include "startup/match_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

class MenuPictures : public ::testing::Test, protected pvtest::GameSceneRun {
protected:
    int W = 540, H = 960;
    std::string suffix;
    std::string language; // empty: the game's first language

    void SetUp() override {
        ASSERT_EQ(open(W, H, language), "");
        settle();
    }
    void save(const std::string& name) {
        auto r = offscreen->savePng(pvtest::picturePath("screen_" + name + suffix));
        ASSERT_TRUE(r.ok()) << r.error();
        pixels = offscreen->readPixels();
    }
    // Pixels of the upper rows that change when the node is hidden for one frame: what of it
    // shows in the picture.
    int pixelsShownBy(const std::string& path, int rows) {
        return pixelsShownBy(path, [rows](int, int y) { return y < rows; });
    }
    // Pixels that the node changes over an interface element's rectangle.
    int pixelsShownOver(const std::string& path, const std::string& element) {
        const pv::UiRect r =
            engine->scene()->find(element)->getComponent<pv::RectTransform>()->geometry().screenBounds();
        return pixelsShownBy(path, [&](int x, int y) {
            return r.contains({static_cast<float>(x) + 0.5f, static_cast<float>(H - y) - 0.5f});
        });
    }
    // Pixels (x, y from the top left) where the picture with the node differs from the one
    // without it, among those the filter takes.
    template <class Filter>
    int pixelsShownBy(const std::string& path, Filter take) {
        const std::vector<uint8_t> with = offscreen->readPixels();
        pv::Node* node = engine->scene()->find(path);
        node->setActive(false);
        frames(1);
        const std::vector<uint8_t> without = offscreen->readPixels();
        node->setActive(true);
        int n = 0;
        // Rows of readPixels run from the top of the picture.
        for (size_t i = 0; i + 3 < with.size(); i += 4) {
            const int px = static_cast<int>(i / 4);
            if (!take(px % W, px / W)) continue;
            int d = 0;
            for (int k = 0; k < 3; ++k)
                d = std::max(d, std::abs(int(with[i + k]) - int(without[i + k])));
            n += d > 24;
        }
        return n;
    }
    // Pixels inside the node's rectangle (as laid out) that the node draws.
    int pixelsShownAt(const std::string& path) {
        pv::Node* node = engine->scene()->find(path);
        if (!node || !node->activeInHierarchy()) return 0;
        const int n = pixelsShownOver(path, path);
        frames(1);
        return n;
    }
    // At least the share of the node's rectangle is drawn by the node (most of it for a
    // control; a text's strokes cover less).
    void expectShown(const std::string& path, float share = 0.5f) {
        pv::Node* node = engine->scene()->find(path);
        ASSERT_NE(node, nullptr) << path;
        const pv::UiRect r = node->getComponent<pv::RectTransform>()->geometry().screenBounds();
        const float area = (r.max.x - r.min.x) * (r.max.y - r.min.y);
        EXPECT_GT(pixelsShownAt(path), static_cast<int>(area * share))
            << path << " is not drawn where it is laid out";
    }
    void startGame() {
        game->showHelpScreen = false;
        pvgame::startMatch(*game, pvgame::MatchKind{mainScript::NORMAL, 1, "single"});
        settle();
    }
    // A one-player game to its result screen: the test mode ends it after the first ball.
    void finishAGame() {
        startGame();
        game->CHEAT_ENABLED = true;
        for (int ball = 0; ball < 2 && !game->bGameComplete; ++ball) {
            for (int pin = 0; pin < 3; ++pin)
                game->fallTriggerOnExit(pin);
            game->resetBall();
            frames(1);
        }
        ASSERT_TRUE(game->bGameComplete);
        // The completed card stays a while before the result.
        frames(static_cast<int>(mainScript::kLastCardSeconds / pv::kHeadlessFrameStep) + 2);
        settle();
        frames(60);
    }

    std::vector<uint8_t> pixels;
};

// The same screens on a 4:3 tablet.
class TabletMenuPictures : public MenuPictures {
protected:
    TabletMenuPictures() {
        W = 768;
        H = 1024;
        suffix = "_4x3";
    }
};

// Every screen in English: its title (or the text that stands for it) shows, in the Latin face.
class EnglishPictures : public MenuPictures {
protected:
    void SetUp() override {
        // The layouts do not depend on the GL flavour; one run of these is enough.
        if (pvtest::testsGles()) GTEST_SKIP() << "drawn on the desktop GL run only";
        language = "en";
        suffix += "_en";
        MenuPictures::SetUp();
    }
    void saveShowing(const std::string& name, const std::string& textPath) {
        save(name);
        ASSERT_EQ(pv::Catalogue::of(*engine).language(), "en");
        EXPECT_GT(pixelsShownBy(textPath, H), 50) << name << ": " << textPath << " does not show";
    }
    void everyScreen() {
        for (const char* screen :
             {"MainMenu", "ModeSelect", "EnterName", "About", "Stats", "Settings", "HighScores"}) {
            game->switchScreen(screen);
            settle();
            saveShowing(screen, std::string("Canvas/") + screen +
                                    (std::string(screen) == "MainMenu" ? "/PlayBtn/Text" : "/Title"));
        }
        game->askRestartGame();
        settle();
        saveShowing("MessageBox", "Canvas/MessageBox/BG/Message");
        game->messageBoxOnCancel();
        settle();
        game->showHelpScreen = true;
        pvgame::startMatch(*game, pvgame::MatchKind{mainScript::VS_CPU, 2, "vs-cpu"});
        settle();
        saveShowing("Help", "Canvas/Help/Text");
        game->backButtonFunctions();
        settle();
        game->showScorecard();
        frames(60);
        saveShowing("InGame", "Canvas/InGame/ScorecardParent/Hint");
        game->pauseGameFunction();
        settle();
        saveShowing("Pause", "Canvas/Pause/Title");
        game->pauseGameFunction();
        settle();
        game->onClickSelectBall();
        settle();
        frames(90);
        saveShowing("BallSelect", "Canvas/BallSelect/HelpHand");
        game->onClickBallSelectOk();
        settle();
        finishAGame();
        saveShowing("GameOver", "Canvas/GameOver/Panels/SinglePlayer/NewBestScore");
    }
};
class EnglishTabletPictures : public EnglishPictures {
protected:
    EnglishTabletPictures() {
        W = 768;
        H = 1024;
        suffix = "_4x3";
    }
};

TEST_F(EnglishPictures, EveryScreen) {
    everyScreen();
}

TEST_F(EnglishTabletPictures, EveryScreen) {
    everyScreen();
}

TEST_F(TabletMenuPictures, EveryScreen) {
    for (const char* screen :
         {"MainMenu", "ModeSelect", "EnterName", "About", "Stats", "Settings", "HighScores"}) {
        game->switchScreen(screen);
        settle();
        save(screen);
    }
    game->askQuitGame();
    settle();
    save("MessageBox");
    game->messageBoxOnCancel();
    game->showHelpScreen = true;
    pvgame::startMatch(*game, pvgame::MatchKind{mainScript::NORMAL, 2, "pass:2"});
    settle();
    save("Help");
    game->backButtonFunctions();
    settle();
    game->showScorecard();
    frames(60);
    save("InGame");
    game->pauseGameFunction();
    settle();
    save("Pause");
    // From the pause screen: the game resumes under the carousel.
    game->onClickSelectBall();
    settle();
    frames(90);
    save("BallSelect");
}

TEST_F(MenuPictures, EveryMenuScreen) {
    // Each screen with the control a player looks for first.
    const std::pair<const char*, const char*> screens[] = {
        {"MainMenu", "PlayBtn"},   {"ModeSelect", "SingleBtn"}, {"EnterName", "StartBtn"},
        {"About", "BackBtn"},      {"Stats", "ResetBtn"},       {"Settings", "BackBtn"},
        {"HighScores", "BackBtn"}, {"Practice", "StartBtn"},    {"LeaveStats", "BackBtn"},
    };
    for (const auto& [screen, control] : screens) {
        game->switchScreen(screen);
        settle();
        ASSERT_EQ(mainScript::curScreen, screen);
        save(screen);
        expectShown(std::string("Canvas/") + screen + "/" + control);
    }
    // A spin style's tooltip, open over the settings.
    game->switchScreen("Settings");
    settle();
    engine->scene()->find("Canvas/Settings/SpinInfoBtn1")->getComponent<pv::Button>()->click();
    frames(30);
    save("Settings_tooltip");
    expectShown("Canvas/Settings/SpinTooltip1/Box");
    game->switchScreen("About");
    frames(8);
    save("MainMenu_leaving");
}

// The page of leaves after two of the bot's games: the player's figures, and one bar per leave
// met, its green share as wide as the share converted.
TEST_F(MenuPictures, TheLeavesPageAfterBotGames) {
    std::vector<records::BallRow> bowled;
    {
        mainScript* shown = game;
        const std::string screen = mainScript::curScreen;
        pv::EngineDesc d;
        d.headless = true;
        d.seed = 3;
        d.assetsDir = PV_SOURCE_DIR "/assets";
        pv::Engine bot(d);
        std::ostringstream out, err;
        ASSERT_EQ(pvgame::runAutoplay(bot, "single", 2, 3, out, err).exitCode, 0) << err.str();
        bowled = records::ballLogOf(bot).rows();
        // The bot's run had its own controller; the page is this scene's.
        mainScript::curScreen = screen;
        game = shown;
    }
    records::BallLog& log = records::ballLogOf(*engine);
    for (const records::BallRow& row : bowled)
        log.append(row);
    records::PlayerFigures figures = records::playerFigures(log.rows(), mainScript::playerNames[0]);
    ASSERT_GE(figures.leaves.size(), 3u) << "two games met fewer than three leaves";
    // Two practice balls at the leave met most, one converted: its row says so beside the bar.
    records::BallRow practice;
    practice.player = mainScript::playerNames[0];
    practice.mode = "practice";
    practice.standing = figures.leaves[0].leave;
    practice.knocked = practice.standing;
    log.append(practice);
    practice.knocked = 0;
    log.append(practice);
    figures = records::playerFigures(log.rows(), mainScript::playerNames[0]);

    game->switchScreen("Stats");
    settle();
    engine->scene()->find("Canvas/Stats/LeaveStatsBtn")->getComponent<pv::Button>()->click();
    settle();
    ASSERT_EQ(mainScript::curScreen, "LeaveStats");
    save("LeaveStats_bot_games");
    EXPECT_EQ(game->leaveStatsPlayerText->text, mainScript::playerNames[0]);
    expectShown("Canvas/LeaveStats/Player", 0.03f);
    expectShown("Canvas/LeaveStats/Panel/Figures", 0.02f);
    EXPECT_NE(game->leaveStatsFiguresText->text.find("分瓶补中率："), std::string::npos)
        << game->leaveStatsFiguresText->text;
    EXPECT_FALSE(engine->scene()->find("Canvas/LeaveStats/Panel/Empty")->activeInHierarchy());
    int converted = 0;
    for (size_t i = 0; i < game->leaveStatsBars.size(); ++i) {
        const std::string bar = "Canvas/LeaveStats/Panel/Bar" + std::to_string(i);
        SCOPED_TRACE(bar);
        const bool met = i < figures.leaves.size();
        ASSERT_EQ(engine->scene()->find(bar)->activeSelf(), met);
        if (!met) continue;
        const records::LeaveFigure& leave = figures.leaves[i];
        EXPECT_EQ(game->leaveStatsBars[i].leave->text, records::leaveName(leave.leave));
        expectShown(bar + "/Leave", 0.01f);
        expectShown(bar + "/Track", 0.8f);
        // The green share: drawn over the track as far as the rate reaches, in pixels.
        const pv::UiRect track = engine->scene()
                                     ->find(bar + "/Track")
                                     ->getComponent<pv::RectTransform>()
                                     ->geometry()
                                     .screenBounds();
        const float rows = track.max.y - track.min.y, width = track.max.x - track.min.x;
        const int green = pixelsShownAt(bar + "/Track/Fill");
        const float expected = static_cast<float>(leave.rate.value()) * width * rows;
        EXPECT_NEAR(static_cast<float>(green), expected, 2.5f * rows + 0.05f * expected)
            << leave.rate.made << " of " << leave.rate.tries;
        converted += leave.rate.made > 0;
        if (i == 0) {
            EXPECT_EQ(game->leaveStatsBars[i].practice->text, "练习 50% (2)");
            expectShown(bar + "/Practice", 0.01f);
        } else {
            EXPECT_EQ(game->leaveStatsBars[i].practice->text, "");
        }
    }
    EXPECT_GT(converted, 0) << "no leave was ever converted: the bars show no green";
}

TEST_F(MenuPictures, ScreensOfAMatch) {
    game->showHelpScreen = true;
    pvgame::startMatch(*game, pvgame::MatchKind{mainScript::NORMAL, 1, "single"});
    settle();
    ASSERT_EQ(mainScript::curScreen, "Help");
    save("Help");
    expectShown("Canvas/Help/Text", 0.05f);
    game->backButtonFunctions();
    settle();
    save("InGame");
    expectShown("Canvas/InGame/PauseBtn");
    expectShown("Canvas/InGame/SelectBallBtn");
    game->pauseGameFunction();
    settle();
    save("Pause");
    expectShown("Canvas/Pause/ResumeBtn");
    expectShown("Canvas/Pause/QuitBtn");
}

// The carousel from play: the chosen ball in front, its marker once the carousel stands still;
// then the second set after two balls of drag, and the in-game ball in the look chosen.
TEST_F(MenuPictures, TheBallSelection) {
    startGame();
    game->onClickSelectBall();
    settle();
    frames(90);
    ASSERT_EQ(mainScript::curScreen, "BallSelect");
    save("BallSelect");
    expectShown("Canvas/BallSelect/OkBtn");
    EXPECT_FALSE(engine->scene()->find("PinsDisplay")->activeInHierarchy())
        << "the pin rack over the carousel";
    game->onClickBallSelectArrow(1);
    for (int step = 0; step < 2; ++step) {
        engine->input().pointerDown({100, 500});
        frames(1);
        engine->input().pointerMove({100 + 45 * game->screenMul, 500});
        frames(1);
        engine->input().pointerUp({100 + 45 * game->screenMul, 500});
        frames(1);
    }
    frames(20);
    save("BallSelect_turning");
    frames(90);
    save("BallSelect_set2");
    game->onClickBallSelectOk();
    settle();
    frames(30);
    save("InGame_ball_chosen");
}

TEST_F(MenuPictures, BothKindsOfMessageBox) {
    const std::string buttons = "Canvas/MessageBox/BG/Buttons/";
    game->askCloseGame();
    settle();
    save("MessageBox_cancel_yes");
    expectShown(buttons + "Btn1");
    expectShown(buttons + "Btn2");
    EXPECT_EQ(pixelsShownAt(buttons + "OkBtn"), 0) << "one kind of box at a time";
    game->messageBoxOnCancel();
    settle();
    game->messageBoxOk("请输入玩家姓名。", "");
    settle();
    save("MessageBox_ok");
    expectShown(buttons + "OkBtn");
    EXPECT_EQ(pixelsShownAt(buttons + "Btn2"), 0);
    game->messageBoxOnCancel();
    settle();
    // The restart question breaks between its two sentences, not inside 进度.
    game->askRestartGame();
    settle();
    save("MessageBox_restart");
}

TEST_F(MenuPictures, ParticlesShowOverTheMenuAndTheResult) {
    // The menu's drifting lights (pale yellow) over its opaque background.
    frames(120);
    save("MainMenu_particles");
    EXPECT_GT(pixelsShownBy("cameraUI/menuParticle", H), 100) << "the menu particles are hidden";
    // They drift behind the buttons, not over them.
    EXPECT_EQ(pixelsShownOver("cameraUI/menuParticle", "Canvas/MainMenu/PlayBtn"), 0);

    // The result screen's confetti.
    finishAGame();
    save("GameOver");
    // The upper half: the spinner below pulses on its own.
    EXPECT_GT(pixelsShownBy("Canvas/GameOver/ParticlesParent/Confetti", H / 2), 100)
        << "the confetti is hidden";
    // Behind the result, not over it.
    EXPECT_EQ(pixelsShownOver("Canvas/GameOver/ParticlesParent/Confetti", "Canvas/GameOver/Panels"), 0);
}

// A window slows down on a menu where only particles move: the draw must tell such frames from
// those in which the interface animates or the lane shows.
TEST_F(MenuPictures, TheSettledMainMenuIsStillAndItsAnimationsAreNot) {
    pv::FrameDrawState drawn;
    engine->setDrawer(pv::frameDrawer(offscreen->renderer(), {}, {}, &drawn));
    int still = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        still += drawn.stillMenu();
    }
    EXPECT_TRUE(drawn.sceneHidden);
    EXPECT_GE(still, 25) << "the settled main menu draws the same interface frame after frame";
    // Leaving for the settings: the buttons slide, frame after frame.
    game->switchScreen("Settings");
    int changing = 0;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        changing += !drawn.interfaceUnchanged;
    }
    EXPECT_GE(changing, 8);
}

} // namespace
