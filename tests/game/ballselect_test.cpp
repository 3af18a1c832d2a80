// The ball selection on the real scene: which look the in-game ball wears for each kind of
// choice, the carousel turned by scripted drags, the two sets, OK storing the choice of the slot
// that bowls, the refusal while the computer plays, and the double tap on the ball that opens it.
#include "game_fixture.h"

#include "platform/core/node.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "support/log_capture.h"
#include "ui/messageBoxScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using pv::Vec2;
using pvtest::GameFixture;

namespace {

struct BallSelectFixture : GameFixture {
    explicit BallSelectFixture(uint32_t seed = 5489u) : GameFixture(seed) {
        store = &engine.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
    }

    // Which of the sixteen looks the in-game ball wears (-1: none of them).
    int look() {
        const auto& tex =
            scene().find("ball/ballMesh")->getComponent<pv::MeshRenderer>()->sharedMaterial()->mainTexture();
        for (size_t k = 0; k < game->ballsTextures.size(); ++k)
            if (game->ballsTextures[k] == tex) return static_cast<int>(k);
        return -1;
    }
    // One recorded ball of the player up, knocking down this many more pins.
    void ball(int pins) {
        for (int i = 0; i < 10 && pins > 0; ++i)
            if (game->fallenArray[static_cast<size_t>(i)] == 0) {
                game->fallTriggerOnExit(i);
                --pins;
            }
        game->resetBall();
        frames(1);
    }
    void click(const std::string& path) {
        pv::Node* n = scene().find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->activeInHierarchy()) << path << " is hidden";
        n->getComponent<pv::Button>()->click();
        frames(1);
    }
    void openSelection() {
        click("Canvas/InGame/SelectBallBtn");
        settle();
        ASSERT_EQ(mainScript::curScreen, "BallSelect");
    }
    // A drag on the carousel: press, one move per frame by these amounts in units of a
    // 320-wide screen, release.
    void drag(const std::vector<float>& moves) {
        // Above the controls, in the middle of the screen.
        float x = 540;
        press({x, 1300});
        for (float d : moves) {
            x += d * game->screenMul;
            move({x, 1300});
        }
        release({x, 1300});
    }
    // The carousel position nearest to the camera.
    int frontBall() {
        const pv::Vec3 cam = game->cameraObjTransform->position();
        int best = -1;
        float bestDistance = 1e9f;
        for (size_t j = 0; j < game->ballSelBallsTransArray.size(); ++j) {
            const float d = glm::distance(game->ballSelBallsTransArray[j]->position(), cam);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(j);
            }
        }
        return best;
    }
    pv::Toggle& randomToggle() { return *game->randomBallToggleComponent; }

    pv::PrefsStore* store = nullptr;
};

std::set<int> looksOverBalls(BallSelectFixture& f, int balls, int pins) {
    std::set<int> seen;
    for (int i = 0; i < balls; ++i) {
        f.ball(pins);
        seen.insert(f.look());
    }
    return seen;
}

TEST(BallSelection, TheLookEachChoiceGivesTheBall) {
    struct Case {
        const char* name;
        int position, group, random;
        int expectFirst;            // the look at the game's start; -1: any of the set
        std::set<int> allowedLater; // looks the later balls may wear
        bool varies;                // the later balls do not all wear one look
    };
    const std::set<int> set1{0, 1, 2, 3, 4, 5, 6, 7}, set2{8, 9, 10, 11, 12, 13, 14, 15};
    const Case cases[] = {
        {"first run: texture 0, then a random ball of set 1", 0, 0, 1, 0, set1, true},
        {"random ball of set 2 from the first ball on", 5, 1, 1, -1, set2, true},
        {"set 2, position 3", 3, 1, 0, 11, {11}, false},
        {"set 1, position 6", 6, 0, 0, 6, {6}, false},
        {"a flag that is neither leaves the look alone", 4, 1, 2, 0, {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallSelectFixture f;
        f.game->curSelectedBall[0] = c.position;
        f.game->ballSelectionGroup[0] = c.group;
        f.game->randomBallEnabled[0] = c.random;
        f.startMatch();
        if (c.expectFirst >= 0)
            EXPECT_EQ(f.look(), c.expectFirst);
        else
            EXPECT_TRUE(c.allowedLater.count(f.look())) << f.look();
        // Open frames of three pins: every second ball of a frame is a ball too.
        const std::set<int> seen = looksOverBalls(f, 12, 3);
        for (int k : seen)
            EXPECT_TRUE(c.allowedLater.count(k)) << "look " << k;
        EXPECT_EQ(seen.size() > 1, c.varies);
    }
}

TEST(BallSelection, ARandomBallPlayerGetsAFreshLookForEveryBallTheSecondOfAFrameIncluded) {
    BallSelectFixture f;
    f.startMatch();
    ASSERT_EQ(f.game->randomBallEnabled[0], 1);
    int changesOnSecondBalls = 0;
    int prev = f.look();
    for (int i = 0; i < 16; ++i) {
        const bool secondBall = f.game->curShot == 1;
        f.ball(3);
        changesOnSecondBalls += secondBall && f.look() != prev;
        prev = f.look();
    }
    EXPECT_GT(changesOnSecondBalls, 2);
}

TEST(BallSelection, OtherSlotsAndTheComputerTakeTheirLooksAsTheyComeUp) {
    // Pass-and-play: the second player bowls with a fixed ball, the third a random one of set 2
    // from its first ball on.
    {
        BallSelectFixture f;
        f.game->curSelectedBall[1] = 2;
        f.store->setInt("curSelectedBall1", 2);
        f.game->ballSelectionGroup[1] = 1;
        f.game->randomBallEnabled[1] = 0;
        f.game->ballSelectionGroup[2] = 1;
        f.game->randomBallEnabled[2] = 1;
        f.startMatch(mainScript::NORMAL, 3);
        EXPECT_EQ(f.look(), 0);
        f.ball(10);
        EXPECT_EQ(f.game->currentTurn, 1);
        EXPECT_EQ(f.look(), 10);
        f.ball(10);
        EXPECT_EQ(f.game->currentTurn, 2);
        EXPECT_GE(f.look(), 8);
    }
    // Against the computer: its position is drawn at every game start, from set 1 whatever its
    // slot's set, and never stored.
    std::set<int> computerLooks;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        BallSelectFixture f(seed);
        f.game->ballSelectionGroup[1] = 1;
        f.startMatch(mainScript::VS_CPU);
        f.ball(10);
        ASSERT_EQ(f.game->currentTurn, 1);
        EXPECT_EQ(f.look(), f.game->curSelectedBall[1]);
        EXPECT_LT(f.look(), 8);
        computerLooks.insert(f.look());
        EXPECT_FALSE(f.store->hasKey("curSelectedBall1"));
    }
    EXPECT_GT(computerLooks.size(), 1u);
}

TEST(BallSelection, DraggingTurnsTheCarouselBallByBall) {
    struct Case {
        const char* name;
        int from;
        std::vector<float> moves; // per frame, in units of a 320-wide screen
        int reached;
    };
    const Case cases[] = {
        {"a slow drag of 100 to the right turns two balls", 0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 2},
        {"a jump of 100 within one frame turns one", 0, {100}, 1},
        {"a drag of 39 is not yet a ball", 3, {20, 19}, 3},
        {"right from ball 7 reaches ball 0", 7, {45}, 0},
        {"left from ball 0 reaches ball 7", 0, {-45}, 7},
        {"left by two balls", 5, {-25, -25, -25, -25}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BallSelectFixture f;
        f.game->curSelectedBall[0] = c.from;
        f.startMatch();
        f.openSelection();
        f.seconds(2.0f);
        EXPECT_EQ(f.frontBall(), c.from);
        EXPECT_TRUE(f.game->ballSelectedObj->activeSelf()) << "the marker shows on a carousel at rest";
        const bool turns = c.from != c.reached;

        f.drag(c.moves);
        EXPECT_EQ(f.game->curSelectedBall[0], c.reached);
        if (turns) {
            EXPECT_FALSE(f.game->ballSelectedObj->activeSelf()) << "no marker while turning";
            EXPECT_FALSE(f.randomToggle().isOn);
            EXPECT_EQ(f.game->randomBallEnabled[0], 0);
            EXPECT_FALSE(f.scene().find("Canvas/BallSelect/HelpHand")->activeSelf());
        } else {
            EXPECT_EQ(f.game->randomBallEnabled[0], 1);
        }
        // The carousel snaps to the ball reached, taking the shorter way.
        f.seconds(2.0f);
        EXPECT_EQ(f.frontBall(), c.reached);
        EXPECT_NEAR(std::abs(pv::deltaAngle(f.game->ballSelectionObj->localEulerAngles().y,
                                            f.game->ballSelRotationTarget)),
                    0.0f, 0.5f);
        EXPECT_TRUE(f.game->ballSelectedObj->activeSelf());
    }
}

TEST(BallSelection, ReTickingTheRandomBallAfterTurningKeepsThePosition) {
    BallSelectFixture f;
    f.startMatch();
    f.openSelection();
    EXPECT_TRUE(f.randomToggle().isOn) << "the first run's random ball";
    f.drag({45, 45});
    ASSERT_EQ(f.game->curSelectedBall[0], 2);
    ASSERT_FALSE(f.randomToggle().isOn);
    // The player ticks it again: the scene's toggle tells the controller.
    f.randomToggle().setIsOn(true);
    EXPECT_EQ(f.game->randomBallEnabled[0], 1);
    EXPECT_EQ(f.game->curSelectedBall[0], 2);
}

TEST(BallSelection, TheArrowsSwitchSetsAndKeepThePosition) {
    BallSelectFixture f;
    f.game->curSelectedBall[0] = 3;
    f.startMatch();
    f.openSelection();
    pv::Node& left = *f.game->ballSelectLeftArrow;
    pv::Node& right = *f.game->ballSelectRightArrow;
    // Every ball of this set shown, none of the other.
    auto groupShown = [&](size_t group) {
        for (size_t j = 0; j < 8; ++j)
            if (!f.game->ballSelInnerBallsArray[group][j]->activeSelf() ||
                f.game->ballSelInnerBallsArray[1 - group][j]->activeSelf())
                return false;
        return true;
    };
    EXPECT_EQ(f.game->ballSelectSetTitleText->text, "Set 1");
    EXPECT_EQ(f.game->ballSelectOkBtnText->text, "OK");
    EXPECT_FALSE(left.activeSelf());
    EXPECT_TRUE(right.activeSelf());
    EXPECT_TRUE(groupShown(0));

    // Never shown, whatever set comes up.
    f.game->ballsLockedObj->setActive(true);
    f.click("Canvas/BallSelect/ArrowsParent/RightArrow");
    EXPECT_EQ(f.game->ballSelectSetTitleText->text, "Set 2");
    EXPECT_TRUE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());
    EXPECT_TRUE(groupShown(1));
    EXPECT_EQ(f.game->ballSelectionGroup[0], 1);
    EXPECT_EQ(f.game->curSelectedBall[0], 3);
    EXPECT_TRUE(f.randomToggle().isOn) << "the random flag stays as it was";
    EXPECT_FALSE(f.game->ballsLockedObj->activeSelf());

    f.game->ballsLockedObj->setActive(true);
    f.click("Canvas/BallSelect/ArrowsParent/LeftArrow");
    EXPECT_EQ(f.game->ballSelectSetTitleText->text, "Set 1");
    EXPECT_TRUE(groupShown(0));
    EXPECT_EQ(f.game->ballSelectionGroup[0], 0);
    EXPECT_EQ(f.game->curSelectedBall[0], 3);
    EXPECT_FALSE(f.game->ballsLockedObj->activeSelf());
}

TEST(BallSelection, OkStoresTheChoiceOfThePlayerUpAndPlaysOnWithIt) {
    BallSelectFixture f;
    f.startMatch(mainScript::NORMAL, 3);
    f.ball(10);
    f.ball(10);
    ASSERT_EQ(f.game->currentTurn, 2);
    f.openSelection();
    f.seconds(1.0f);
    EXPECT_FALSE(f.game->levelParentObj->activeSelf()) << "the lane is hidden under the carousel";
    EXPECT_TRUE(f.game->ballSelectionParentObj->activeInHierarchy());
    f.click("Canvas/BallSelect/ArrowsParent/RightArrow");
    const int from = f.game->curSelectedBall[2];
    int steps = 0;
    while (f.game->curSelectedBall[2] != 3 && steps++ < 8)
        f.drag({45});
    ASSERT_EQ(f.game->curSelectedBall[2], 3) << "from " << from;

    f.click("Canvas/BallSelect/OkBtn");
    EXPECT_TRUE(f.game->levelParentObj->activeSelf()) << "the lane is back at once";
    EXPECT_EQ(f.look(), 11);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(f.game->bBallSelectionActive);
    EXPECT_FALSE(f.game->ballSelectionParentObj->activeSelf());
    EXPECT_EQ(f.store->getInt("curSelectedBall2", -1), 3);
    EXPECT_EQ(f.store->getInt("ballSelectionGroup2", -1), 1);
    EXPECT_EQ(f.store->getInt("randomBallEnabled2", -1), 0);
    for (const char* key :
         {"curSelectedBall0", "ballSelectionGroup0", "randomBallEnabled0", "curSelectedBall1"})
        EXPECT_FALSE(f.store->hasKey(key)) << key;

    // The look comes back with this player's next turn.
    f.ball(10);
    EXPECT_EQ(f.game->currentTurn, 0);
    f.ball(10);
    f.ball(10);
    EXPECT_EQ(f.game->currentTurn, 2);
    EXPECT_EQ(f.look(), 11);
    // And a later start of the program reads it back.
    f.game->loadSavedData();
    EXPECT_EQ(f.game->curSelectedBall[2], 3);
    EXPECT_EQ(f.game->ballSelectionGroup[2], 1);
    EXPECT_EQ(f.game->randomBallEnabled[2], 0);
}

TEST(BallSelection, RefusedWhileTheComputerPlays) {
    BallSelectFixture f;
    f.startMatch(mainScript::VS_CPU);
    f.ball(10);
    // The card closes itself after 3 s and the computer takes its turn.
    ASSERT_TRUE(f.runUntil([&] { return f.game->aiPlaying; }, 4.0f));
    f.click("Canvas/InGame/SelectBallBtn");
    EXPECT_FALSE(f.game->bBallSelectionActive);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MessageBox");
    EXPECT_EQ(messageBoxScript::msgText, "Ball can not be selected when CPU is playing.");
    EXPECT_EQ(messageBoxScript::messageType, messageBoxScript::OK);
    EXPECT_EQ(messageBoxScript::msgConfirmCallback1, "");
    f.game->messageBoxOnCancel();
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(f.game->ballSelectionParentObj->activeSelf());
}

// Opened while the game's last ball rolls, the selection is overtaken by the result screen; the
// next game must not start under a carousel that swallows its input.
TEST(BallSelection, ASelectionOpenWhenTheGameEndsIsClosedByTheNextGame) {
    BallSelectFixture f;
    f.startMatch();
    f.game->CHEAT_ENABLED = true; // a game of one scored frame
    f.ball(3);
    f.click("Canvas/InGame/SelectBallBtn");
    f.ball(3);
    ASSERT_TRUE(f.game->bGameComplete);
    f.playOutLastCard();
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "GameOver");
    f.game->startGame();
    f.settle();
    f.seconds(1.0f);
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(f.game->bBallSelectionActive);
    EXPECT_FALSE(f.game->ballSelectionParentObj->activeSelf());
    EXPECT_TRUE(f.game->levelParentObj->activeSelf());
    f.press({540, 300});
    f.seconds(0.2f);
    f.release({540, 900});
    EXPECT_TRUE(f.game->shotStarted) << "the throw is read again";
}

// A screen point on the lower half of the ball, inside the tap strip.
Vec2 pointOnBall(GameFixture& f) {
    const pv::Vec3 p =
        f.game->cameraObjCamera->worldToScreenPoint(f.ball().position() - pv::Vec3(0, 0.5f, 0));
    return {p.x, p.y};
}

TEST(BallSelection, ADoubleTapOnTheBallOpensItAndTheBackKeyDoesNothingThere) {
    struct Case {
        float gapSeconds; // from the first release to the second release
        float offset;     // of the second release from its press, pixels
        bool opens;
    };
    for (Case c : {Case{0.2f, 0, true}, Case{0.2f, 19, true}, Case{0.2f, 20, false}, Case{0.35f, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.gapSeconds << " s, " << c.offset << " px");
        BallSelectFixture f;
        f.startMatch();
        const Vec2 tap = pointOnBall(f);
        f.press(tap);
        f.release(tap);
        f.seconds(c.gapSeconds - 2 * GameFixture::kFrame);
        f.press(tap);
        f.release({tap.x, tap.y - c.offset});
        EXPECT_EQ(f.game->bBallSelectionActive, c.opens);
        EXPECT_FALSE(f.game->tapStarted);
        EXPECT_FALSE(f.game->shotStarted);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, c.opens ? "BallSelect" : "InGame");
        EXPECT_EQ(f.game->ballSelectionParentObj->activeSelf(), c.opens);
        // Back: a pause on the lane, nothing on the carousel.
        f.engine.input().backKey();
        f.frames(1);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, c.opens ? "BallSelect" : "Pause");
        EXPECT_EQ(f.game->bGamePaused, !c.opens);
    }
}

TEST(BallSelection, TheTapThatPutsTheScorecardAwayDoesNotStartADoubleTap) {
    BallSelectFixture f;
    f.startMatch();
    f.ball(3);
    f.game->showScorecard();
    f.seconds(1.0f);
    ASSERT_LT(f.game->scorecardAnimValue, 0.02f) << "the card is in";
    const Vec2 tap = pointOnBall(f);
    f.press(tap);
    f.release(tap);
    EXPECT_EQ(f.game->scorecardAnimTarget, 1.0f) << "the card goes away";
    f.press(tap);
    f.release(tap);
    EXPECT_FALSE(f.game->bBallSelectionActive);
    // From here on two quick taps are a double tap again.
    f.press(tap);
    f.release(tap);
    EXPECT_TRUE(f.game->bBallSelectionActive);
}

TEST(BallSelection, StoredChoicesThatAreNoBallAreReportedAndReplaced) {
    BallSelectFixture f;
    f.store->setInt("curSelectedBall0", 12);
    f.store->setInt("ballSelectionGroup3", 5);
    f.store->setInt("randomBallEnabled0", 0);
    pvtest::LogCapture log;
    f.game->loadSavedData();
    f.game->ballSelectionInit();
    EXPECT_EQ(log.count("curSelectedBall0 = 12"), 1);
    EXPECT_EQ(log.count("ballSelectionGroup3 = 5"), 1);
    EXPECT_EQ(f.game->curSelectedBall[0], 0);
    EXPECT_EQ(f.game->ballSelectionGroup[3], 0);
    EXPECT_EQ(f.look(), 0);
}

} // namespace
