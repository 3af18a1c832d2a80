// The controller's own frame work: the follow camera's aim, the 4:3 scorecard scale, the host
// timer summed over visits to the game screen, pausing rules and the hidden test mode.
#include "game_fixture.h"

#include "platform/core/log.h"
#include "platform/host/recording_host.h"
#include "platform/ui/rect_transform.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using pvtest::GameFixture;

TEST(Controller, CameraAimFollowsTheBallWithinItsLimits) {
    GameFixture f;
    f.startMatch();
    struct Case {
        float ballX, ballZ;
        bool reachedEnd;
        float aimX, aimZ;
    };
    const Case cases[] = {
        {1.5f, 55, false, 1.5f, 45}, {3.0f, 60, false, 2.0f, 50}, {-5.0f, 70, false, -2.0f, 60},
        {1.5f, 84, false, 1.5f, 74}, {1.5f, 90, false, 1.5f, 75}, {3.0f, 100, true, 0.0f, 75},
    };
    for (const Case& c : cases) {
        f.game->ballReachedEnd = c.reachedEnd;
        f.ball().setVelocity({0, 0, 0});
        f.game->node().setPosition({c.ballX, 1, c.ballZ});
        f.frames(1);
        EXPECT_FLOAT_EQ(f.game->camTargetPosX, c.aimX) << c.ballX << "," << c.ballZ;
        EXPECT_NEAR(f.game->camTargetPosZ, c.aimZ, 1e-3f) << c.ballX << "," << c.ballZ;
    }
}

// A press on a control is the control's alone: the pause button neither puts the scorecard
// away nor announces the next player behind the pause screen; a tap beside it does both.
TEST(Controller, ThePauseButtonsPressLeavesTheScorecardAlone) {
    struct Case {
        bool onPauseButton;
        bool cardGoes;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.onPauseButton ? "pause button" : "beside it");
        GameFixture f;
        f.startMatch(mainScript::NORMAL, 2);
        f.game->curTurnAnimTarget = 1;
        f.game->showScorecard();
        ASSERT_TRUE(f.runUntil([&] { return f.game->scorecardAnimValue < 0.02f; }, 3.0f));
        const pv::Node* pause = f.scene().find("Canvas/InGame/PauseBtn");
        ASSERT_NE(pause, nullptr);
        const pv::Vec2 centre = pause->getComponent<pv::RectTransform>()->geometry().screenBounds().center();
        const pv::Vec2 at = c.onPauseButton ? centre : pv::Vec2(540, centre.y + 300);
        // A click: press and release in one frame.
        f.engine.input().pointerDown(at);
        f.engine.input().pointerUp(at);
        f.frames(1);
        EXPECT_EQ(f.game->scorecardAnimTarget, c.cardGoes ? 1.0f : 0.0f);
        EXPECT_EQ(f.game->curTurnAnimTarget, c.cardGoes ? 0.0f : 1.0f);
        EXPECT_EQ(f.game->bGamePaused, c.onPauseButton);
    }
}

TEST(Controller, ScorecardShrinksOnlyOnFourByThreeScreens) {
    struct Case {
        int w, h;
        bool scaled;
    };
    // floor(h / w * 100): 133 scales; 132 and 134 do not.
    const Case cases[] = {
        {600, 800, true}, {1000, 1330, true}, {1000, 1329, false}, {1000, 1340, false}, {1080, 1920, false}};
    for (const Case& c : cases) {
        GameFixture f(5489u, c.w, c.h);
        pv::RectTransform* parent = f.game->scorecardParentRectTransform;
        ASSERT_NE(parent, nullptr);
        const float sx = parent->node().localScale().x;
        EXPECT_FLOAT_EQ(sx, c.scaled ? 0.8f : 1.0f) << c.w << "x" << c.h;
    }
}

TEST(Controller, HostTimerSumsGameTimeOnTheGameScreenAcrossVisits) {
    GameFixture f;
    pv::RecordingHost& host = pv::installRecordingHost(f.engine);
    f.startMatch();
    auto count30 = [&] {
        int n = 0;
        for (const auto& c : host.calls())
            n += c.method == "Show30sYS";
        return n;
    };
    f.game->timer = 0;
    f.seconds(29.9f);
    EXPECT_EQ(count30(), 0);
    f.game->pauseGameFunction();
    f.seconds(5.0f); // paused: no game time, and not on the game screen
    f.game->switchScreen("InGame");
    f.game->resumeGameFunction();
    f.settle(); // off the game screen until the swap
    f.seconds(0.2f);
    EXPECT_EQ(count30(), 1);
    EXPECT_LT(f.game->timer, 1.0f) << "the timer starts again after the notification";
}

TEST(Controller, PauseIsRefusedDuringBallSelectionAndAfterTheGame) {
    GameFixture f;
    f.startMatch();
    f.game->bBallSelectionActive = true;
    f.game->pauseGameFunction();
    f.settle();
    EXPECT_FALSE(f.game->bGamePaused);
    f.game->bBallSelectionActive = false;
    f.game->bGameComplete = true;
    f.game->pauseGameFunction();
    f.settle();
    EXPECT_FALSE(f.game->bGamePaused);
    f.game->bGameComplete = false;
    f.game->pauseGameFunction();
    f.settle();
    EXPECT_TRUE(f.game->bGamePaused);
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    EXPECT_EQ(mainScript::curScreen, "Pause");
}

TEST(Controller, TestModeUnlocksOnceAtItsCount) {
    GameFixture f;
    std::vector<std::string> messages;
    pv::setLogSink([&](std::string_view line) {
        if (line.find("CHEAT ENABLED!") != std::string_view::npos) messages.emplace_back(line);
    });
    for (int i = 1; i < mainScript::CHEAT_UNLOCK_TAPS; ++i)
        f.game->onClickCheatBtn();
    EXPECT_FALSE(f.game->CHEAT_ENABLED);
    EXPECT_TRUE(messages.empty());
    f.game->onClickCheatBtn();
    EXPECT_TRUE(f.game->CHEAT_ENABLED);
    EXPECT_EQ(messages.size(), 1u);
    for (int i = 0; i < 30; ++i)
        f.game->onClickCheatBtn();
    EXPECT_EQ(messages.size(), 1u);
    pv::setLogSink({});
}

} // namespace

namespace {

// After a shot the ball goes back to the foul line while the camera waits over the pins; the
// camera must come back with it, never glide down the lane through it.
TEST(Controller, TheCameraNeverPassesThroughTheBallAfterAShot) {
    GameFixture f;
    f.startMatch();
    f.game->shotStarted = true;
    f.ball().setVelocity({0, 0, 60});
    ASSERT_TRUE(f.runUntil([&] { return f.game->ballReachedEnd; }, 5));
    ASSERT_TRUE(f.runUntil([&] { return !f.game->shotStarted; }, 5));
    float closest = 1e9f;
    for (int i = 0; i < 120; ++i) {
        f.frames(1);
        const float gap = f.game->node().position().z - f.game->cameraObjTransform->position().z;
        closest = std::min(closest, gap);
    }
    EXPECT_GT(closest, 9.0f) << "the camera came within " << closest << " of the ball (or passed it)";
}

} // namespace

namespace {

// A scene that lacks what the game needs is refused as a whole: one line names the scene file
// and every missing path, and no game can start in it.
TEST(Controller, ASceneWithoutTheGamesNodesIsRefusedNamingEveryMissingPath) {
    pv::EngineDesc d = GameFixture::desc(1, 540, 960);
    d.assetsDir = PV_SOURCE_DIR "/tests/fixtures/assets";
    pv::Engine engine(d);
    auto loaded = pv::loadScene(engine, "game_without_lane");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    engine.setScene(std::move(*loaded));
    pvtest::LogCapture log;
    engine.frame(pv::kHeadlessFrameStep);
    engine.frame(pv::kHeadlessFrameStep);
    mainScript* game = engine.scene()->find("ball")->getComponent<mainScript>();
    EXPECT_FALSE(game->sceneBound());
    ASSERT_EQ(log.count("scenes/game_without_lane.json lacks"), 1) << "one line for all of it";
    for (const char* path : {"'Canvas/InGame/CurTurnDisplay'", "'levelParent'", "'pin0'", "'pin9'",
                             "'Canvas/HighScores'", "'Canvas/Settings/MusicSlider'", "'ballRollingSoundObj'",
                             "'ballSelectionParent'", "'Canvas/BallSelect/RandomToggle'", "'BallTextures/15'",
                             "'ball/ballMesh' (a material on its renderer)"})
        EXPECT_EQ(log.count(path), 1) << path;
    for (const char* present : {"'camera'", "'music'", "'ball/ballMesh' (its component)"})
        EXPECT_EQ(log.count(present), 0) << present;

    game->startGame();
    engine.frame(pv::kHeadlessFrameStep);
    EXPECT_NE(mainScript::curScreen, "InGame");
    EXPECT_FALSE(game->shotStarted);
}

} // namespace
