// The instant replay on the real game scene: a real rolled ball is recorded and played again
// while the match stands still. Watching it, skipping it, Back, pausing and the result screen's
// best ball leave the match exactly as it was.
#include "game_fixture.h"

#include "harness/replay.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

#include <gtest/gtest.h>

using pv::Vec2;
using pv::Vec3;
using pvtest::GameFixture;

namespace {

struct ReplayFixture : GameFixture {
    ReplayFixture() { startMatch(); }

    bool buttonShows() { return game->instantReplayBtnObj->activeInHierarchy(); }
    Vec2 centreOf(const std::string& path) {
        auto c = pvgame::nodeCentre(engine, path);
        if (!c) throw std::runtime_error(c.error());
        return *c;
    }
    void tap(Vec2 at) {
        press(at);
        release(at);
    }
    // Rolls a ball and waits until its pins have settled and the replay is offered.
    void rollAndSettle(float sideways) {
        ThrowShape shape;
        shape.rise = 1.5f;
        shape.sideways = sideways;
        ASSERT_TRUE(game->launchBall(shape));
        ASSERT_TRUE(runUntil([&] { return buttonShows(); }, 8.0f)) << "no replay offered";
    }
    // Waits for the shot's resolution, then puts the card away for the next ball.
    void finishBall() {
        ASSERT_TRUE(runUntil([&] { return !game->ballReachedEnd; }, 5.0f));
        seconds(0.5f);
        tap({540, 1000});
        seconds(0.5f);
    }
    std::string state() { return pvgame::stateJson(engine, *game); }
    void startReplay() {
        tap(centreOf("Canvas/InGame/InstantReplayBtn"));
        ASSERT_TRUE(game->instantReplayPlaying());
    }
};

// Two balls of a match, once without and once with the first one watched again: the state line
// after the second ball is the same, and so are the poses of the live bodies.
TEST(InstantReplay, WatchingABallLeavesTheMatchAsItWas) {
    std::array<std::string, 2> lines;
    std::array<std::array<Vec3, 10>, 2> pins;
    for (int watch = 0; watch < 2; ++watch) {
        SCOPED_TRACE(watch ? "watched" : "not watched");
        ReplayFixture f;
        f.rollAndSettle(0.03f);
        if (watch) {
            const std::string before = f.state();
            f.startReplay();
            const Vec3 ball = f.ball().position();
            EXPECT_FALSE(f.buttonShows());
            const auto& replay = f.game->instantReplay();
            const float length = replay.timeline().realLength();
            EXPECT_GT(length, replay.timeline().length) << "no slow motion";
            bool sawDeck = false, sawSlow = false;
            const int maxFrames = static_cast<int>(length / GameFixture::kFrame) + 10;
            for (int i = 0; i < maxFrames && f.game->instantReplayPlaying(); ++i) {
                f.frames(1);
                sawDeck |= glm::distance(f.game->cameraObjTransform->position(),
                                         pinDeckCamera(f.game->pinPosArray[0]).position) < 1e-3f;
                sawSlow |= f.scene().find("Canvas/InstantReplay/SlowMark")->activeInHierarchy();
                ASSERT_EQ(f.ball().position(), ball) << "the live ball moved";
            }
            EXPECT_FALSE(f.game->instantReplayPlaying()) << "the replay never ended";
            EXPECT_TRUE(sawDeck && sawSlow) << "no slowed impact from the pin deck";
            EXPECT_EQ(f.state(), before);
            EXPECT_EQ(f.engine.time().timeScale, 1.0f);
            EXPECT_TRUE(f.buttonShows()) << "it can be watched again";
        }
        f.finishBall();
        f.rollAndSettle(-0.02f);
        f.finishBall();
        lines[static_cast<size_t>(watch)] = f.state();
        for (size_t i = 0; i < 10; ++i)
            pins[static_cast<size_t>(watch)][i] = f.game->pinsArray[i]->position();
        EXPECT_EQ(f.game->throwNumber[0], 2);
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(pins[0], pins[1]);
}

// While it plays the look-alikes move and the live bodies are only hidden; the camera, the
// drawing and the card come back as they were, whichever way it ends (played out, a tap, Back).
TEST(InstantReplay, EveryWayOutGivesBackWhatItBorrowed) {
    for (const char* way : {"tap", "back", "double tap on the ball"}) {
        SCOPED_TRACE(way);
        ReplayFixture f;
        f.rollAndSettle(0.0f);
        const Vec2 onBall = [&] {
            const Vec3 s = f.game->cameraObjCamera->worldToScreenPoint(f.game->ballStartPos);
            return Vec2(s.x, s.y);
        }();
        const int throws = mainScript::totalThrowsVal;
        pv::Node& cam = *f.game->cameraObjTransform;
        const Vec3 camAt = cam.position();
        const pv::Quat camTurn = cam.rotation();
        const float fov = f.game->cameraObjCamera->fieldOfView;
        const std::string before = f.state();
        f.game->onClickInstantReplay(); // as the button does, between two frames
        ASSERT_TRUE(f.game->instantReplayPlaying());
        f.seconds(0.5f);
        EXPECT_NE(cam.position(), camAt) << "the replay does not show from its own cameras";
        EXPECT_FALSE(f.game->pinsArray[0]->getComponent<pv::MeshRenderer>()->enabled());
        EXPECT_TRUE(f.game->pinsArray[0]->activeSelf()) << "a live pin was deactivated";
        EXPECT_TRUE(f.scene().find("Canvas/InstantReplay")->activeInHierarchy());
        // The press that ends it; what the rest of the gesture does comes after the checks.
        if (std::string(way) == "tap") {
            f.press({300, 300});
        } else if (std::string(way) == "back") {
            f.engine.input().backKey();
            f.frames(1);
        } else {
            f.press(onBall);
        }
        EXPECT_FALSE(f.game->instantReplayPlaying());
        EXPECT_EQ(cam.position(), camAt);
        EXPECT_EQ(cam.rotation(), camTurn);
        EXPECT_EQ(f.game->cameraObjCamera->fieldOfView, fov);
        EXPECT_TRUE(f.game->pinsArray[0]->getComponent<pv::MeshRenderer>()->enabled());
        EXPECT_FALSE(f.scene().find("Canvas/InstantReplay")->activeInHierarchy());
        EXPECT_TRUE(f.scene().find("Canvas/InGame/ScorecardParent")->activeSelf());
        EXPECT_EQ(f.state(), before);
        if (std::string(way) == "tap") {
            f.release({300, 300});
        } else if (std::string(way) != "back") {
            f.release(onBall);
            f.frames(3);
            f.tap(onBall);
        }
        f.frames(2);
        EXPECT_FALSE(f.game->bBallSelectionActive) << "the skip opened the ball selection";
        EXPECT_FALSE(f.game->bGamePaused) << "Back did more than end the replay";
        EXPECT_EQ(mainScript::totalThrowsVal, throws) << "the skip threw a ball";
        EXPECT_EQ(mainScript::curScreen, "InGame");
    }
}

// The window losing the focus pauses the match and the replay with it; back from the pause,
// the replay goes on where it stood and the match still keeps still under it.
TEST(InstantReplay, PausingPausesTheReplay) {
    ReplayFixture f;
    f.rollAndSettle(0.0f);
    f.startReplay();
    f.seconds(0.3f);
    f.game->pauseGameFunction();
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "Pause");
    const float at = f.game->instantReplay().realTime();
    f.seconds(1.0f);
    EXPECT_EQ(f.game->instantReplay().realTime(), at);
    EXPECT_FALSE(f.scene().find("Canvas/InstantReplay")->activeInHierarchy()) << "over the pause screen";
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "InGame");
    EXPECT_TRUE(f.game->instantReplayPlaying());
    EXPECT_EQ(f.engine.time().timeScale, 0.0f) << "the match runs under the replay";
    f.seconds(0.5f);
    EXPECT_GT(f.game->instantReplay().realTime(), at);
    EXPECT_TRUE(f.runUntil([&] { return !f.game->instantReplayPlaying(); }, 12.0f));
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
}

// A strike's badge is up when the ball is watched again: the replay shows the lane clean (no
// badge, no burst, where the stopped clock would hold them), and the badge does not come back.
TEST(InstantReplay, TheBadgeGivesWayToTheReplay) {
    ReplayFixture f;
    f.rollAndSettle(0.03f);
    pv::Node& badge = *f.game->termDisplayObj;
    const pv::Node& burst = *f.scene().find("cameraUI/badgeParticle");
    ASSERT_TRUE(f.runUntil([&] { return badge.activeSelf() && burst.activeSelf() && f.buttonShows(); }, 5.0f))
        << "no strike badge while the replay is offered";
    f.startReplay();
    bool badgeShown = false, burstShown = false;
    for (int i = 0; i < 600 && f.game->instantReplayPlaying(); ++i) {
        f.frames(1);
        badgeShown |= badge.activeInHierarchy();
        burstShown |= burst.activeInHierarchy();
    }
    EXPECT_FALSE(f.game->instantReplayPlaying()) << "the replay never ended";
    EXPECT_FALSE(badgeShown) << "the badge stood over the replay";
    EXPECT_FALSE(burstShown) << "the badge's burst stood over the replay";
    f.seconds(0.5f);
    EXPECT_FALSE(badge.activeSelf()) << "the badge came back after the replay";
}

// A second ball is replayed with the pins it met: those cleared after the first ball stay away.
TEST(InstantReplay, ASecondBallIsSeenWithThePinsItMet) {
    ReplayFixture f;
    f.rollAndSettle(0.0f);
    f.finishBall();
    ASSERT_EQ(f.game->curShot, 1) << "the first ball was a strike; no second ball to see";
    f.rollAndSettle(0.0f);
    f.startReplay();
    int onDeck = 0;
    for (size_t i = 0; i < 10; ++i) {
        const bool standing = f.game->pinsArray[i]->activeSelf();
        onDeck += standing ? 1 : 0;
        const pv::Node* ghost = f.scene().find("levelParent/InstantReplayBodies/Pin" + std::to_string(i));
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->activeSelf(), standing) << "pin " << i;
    }
    EXPECT_LT(onDeck, 10);
}

// The result screen offers the game's best ball; watching it shows the lane instead of the
// result, and gives the result screen back.
TEST(InstantReplay, TheResultScreenReplaysTheBestBall) {
    ReplayFixture f;
    f.game->CHEAT_ENABLED = true; // the game ends after one scored frame
    f.rollAndSettle(0.02f);
    f.finishBall();
    ASSERT_NE(f.game->shotLibrary().last(), nullptr);
    const ShotRecording first = *f.game->shotLibrary().last();
    if (!f.game->bGameComplete) {
        f.rollAndSettle(0.3f);
        ASSERT_TRUE(f.runUntil([&] { return f.game->bGameComplete; }, 5.0f));
    }
    f.playOutLastCard();
    ASSERT_TRUE(f.runUntil([&] { return f.game->gameOverButtonsParent->activeSelf(); }, 5.0f));
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "GameOver");
    ASSERT_TRUE(f.game->bestShotBtn->node().activeInHierarchy());
    ASSERT_TRUE(f.game->bestShotBtn->interactable);
    const ShotRecording* best = f.game->shotLibrary().best();
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(best->fullRack);
    EXPECT_EQ(best->fallOrder, first.fallOrder) << "the best ball is the first one, on a full rack";
    const std::string before = f.state();

    f.tap(f.centreOf("Canvas/GameOver/ButtonsPlace/Buttons/BestShotBtn"));
    ASSERT_TRUE(f.game->instantReplayPlaying());
    f.seconds(0.3f);
    EXPECT_TRUE(f.game->levelParentObj->activeSelf()) << "the replay has no lane";
    EXPECT_FALSE(f.game->menuBgObj->activeSelf());
    EXPECT_EQ(f.scene().find("Canvas/GameOver")->getComponent<pv::CanvasGroup>()->alpha, 0.0f);
    f.engine.input().backKey();
    f.frames(2);
    EXPECT_FALSE(f.game->instantReplayPlaying());
    EXPECT_EQ(mainScript::curScreen, "GameOver") << "Back did more than end the replay";
    EXPECT_FALSE(f.game->levelParentObj->activeSelf());
    EXPECT_TRUE(f.game->menuBgObj->activeSelf());
    EXPECT_EQ(f.scene().find("Canvas/GameOver")->getComponent<pv::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(f.state(), before);

    // A new game has no best ball yet.
    f.game->startGame();
    f.settle();
    EXPECT_FALSE(f.game->bestShotBtn->interactable);
    EXPECT_EQ(f.game->shotLibrary().best(), nullptr);
    EXPECT_EQ(f.game->shotLibrary().last(), nullptr);
}

} // namespace
