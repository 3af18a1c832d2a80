// The computer opponent on the real game scene: its thinking, placement and roll, the timing of
// its turn after a human ball, and that a routine never acts on a match that has been left.
#include "game_fixture.h"

#include "platform/core/node.h"

#include <gtest/gtest.h>

#include <cmath>

using pv::Vec3;
using pvtest::GameFixture;

namespace {

struct AiFixture : GameFixture {
    explicit AiFixture(uint32_t seed = 5489u) : GameFixture(seed) { startMatch(mainScript::VS_CPU); }
    // Hands the turn to the computer the way a resolved human strike does.
    void humanStrike() {
        for (int i = 0; i < 10; ++i)
            game->fallTriggerOnExit(i);
        game->resetBall();
    }
    // Frames until the computer's ball rolls; the seconds it took, or -1.
    float untilRoll(float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            engine.frame(kFrame);
            if (game->shotStarted) return static_cast<float>(i + 1) * kFrame;
        }
        return -1;
    }
    // The ball back at its start with no shot, as the shot resolution leaves it.
    void ballBack() {
        game->shotStarted = false;
        ball().setVelocity(Vec3(0));
        ball().setPosition(game->ballStartPos);
    }
};

TEST(ComputerOpponent, FirstBallsStartNearTheCentreAndRollAtFiftyToSixtyNine) {
    AiFixture f(42);
    f.game->currentTurn = 1;
    float minX = 10, maxX = -10, minSide = 10, maxSide = -10;
    int minSpeed = 100, maxSpeed = 0;
    for (int n = 0; n < 40; ++n) {
        f.ballBack();
        f.game->startRoutine(f.game->aiStart());
        // The first step runs at once.
        EXPECT_TRUE(f.game->aiPlaying);
        EXPECT_EQ(f.game->playerNameString, "电脑");
        EXPECT_TRUE(f.game->bottomBlinkingTextObj->activeSelf());
        const float took = f.untilRoll(3.0f);
        ASSERT_NEAR(took, 2.2f, 2.5f * GameFixture::kFrame);
        EXPECT_FALSE(f.game->bottomBlinkingTextObj->activeSelf());
        const Vec3 v = f.ball().velocity();
        const float x = f.ball().position().x;
        EXPECT_GE(x, -1.0f - 1e-3f);
        EXPECT_LE(x, 1.0f + 1e-3f);
        EXPECT_LE(std::fabs(v.x), 0.6f + 1e-4f);
        EXPECT_NEAR(v.z, std::round(v.z), 1e-3f) << "the speed along the lane is a whole number";
        minX = std::fmin(minX, x), maxX = std::fmax(maxX, x);
        minSide = std::fmin(minSide, v.x), maxSide = std::fmax(maxSide, v.x);
        minSpeed = std::min(minSpeed, static_cast<int>(std::lround(v.z)));
        maxSpeed = std::max(maxSpeed, static_cast<int>(std::lround(v.z)));
    }
    EXPECT_GE(minSpeed, 50);
    EXPECT_LE(maxSpeed, 69);
    // Spread over the ranges, not stuck at one value.
    EXPECT_GT(maxSpeed - minSpeed, 8);
    EXPECT_GT(maxX - minX, 0.8f);
    EXPECT_GT(maxSide - minSide, 0.5f);
    // The computer's balls are not the player's throws.
    EXPECT_EQ(f.game->tapStarted, false);
}

TEST(ComputerOpponent, SecondBallStartsAtTheLowestStandingPin) {
    AiFixture f;
    f.game->currentTurn = 1;
    f.game->curShot = 1;
    // Pins 3, 6 and 9 left standing.
    for (int i : {0, 1, 2, 4, 5, 7, 8})
        f.game->fallTriggerOnExit(i);
    f.game->startRoutine(f.game->aiStart());
    f.seconds(1.1f);
    EXPECT_NEAR(f.ball().position().x, f.game->pinPosArray[3].x, 1e-3f);
    EXPECT_FALSE(f.game->shotStarted);
    ASSERT_GT(f.untilRoll(1.5f), 0.0f);
}

TEST(ComputerOpponent, TurnFollowsTheHumanBallAfterTheScorecardAndTheRoutine) {
    AiFixture f;
    f.humanStrike();
    EXPECT_EQ(f.game->currentTurn, 1);
    EXPECT_FALSE(f.game->aiPlaying);
    // 3 s until the scorecard hides itself, then 1 s of thinking and 1.2 s before the roll.
    const float took = f.untilRoll(7.0f);
    EXPECT_NEAR(took, 5.2f, 3 * GameFixture::kFrame);
    EXPECT_TRUE(f.game->aiPlaying);

    // A tap on the lane during the computer's turn throws nothing.
    AiFixture tap;
    tap.humanStrike();
    tap.seconds(3.2f);
    ASSERT_TRUE(tap.game->aiPlaying);
    const int throws = mainScript::totalThrowsVal;
    tap.press({540, 300});
    tap.release({540, 1200});
    EXPECT_FALSE(tap.game->shotStarted);
    EXPECT_FALSE(tap.game->tapStarted);
    EXPECT_EQ(mainScript::totalThrowsVal, throws);
}

TEST(ComputerOpponent, AComputerBallIsResolvedLikeAnyOtherAndHandsTheTurnBack) {
    AiFixture f(3);
    f.humanStrike();
    ASSERT_GT(f.untilRoll(7.0f), 0.0f);
    // The rolled ball reaches the end and is resolved; a strike or a second ball follows.
    ASSERT_TRUE(f.runUntil([&] { return f.game->throwNumber[1] >= 1; }, 8.0f));
    if (f.game->curShot == 1) {
        // Second ball: the routine starts again at once.
        EXPECT_TRUE(f.game->aiPlaying);
        ASSERT_GT(f.untilRoll(3.0f), 0.0f);
        ASSERT_TRUE(f.runUntil([&] { return f.game->throwNumber[1] >= 2; }, 8.0f));
    }
    // Back to the human, whose input is read again.
    EXPECT_EQ(f.game->currentTurn, 0);
    EXPECT_EQ(f.game->curFrame, 1);
    EXPECT_FALSE(f.game->aiPlaying);
}

TEST(ComputerOpponent, RoutineNeverRollsAfterTheMatchIsLeft) {
    enum class Leave { Quit, Restart, QuitUntracked, RestartUntracked };
    for (Leave how : {Leave::Quit, Leave::Restart, Leave::QuitUntracked, Leave::RestartUntracked}) {
        SCOPED_TRACE(static_cast<int>(how));
        AiFixture f;
        if (how == Leave::Quit || how == Leave::Restart) {
            // Started the way the game starts it: the lifecycle knows the routine.
            f.humanStrike();
            f.seconds(3.2f);
        } else {
            // A routine the lifecycle does not know of: the routine itself must notice.
            f.game->currentTurn = 1;
            f.game->startRoutine(f.game->aiStart());
            f.seconds(0.5f);
        }
        ASSERT_TRUE(f.game->aiPlaying);
        ASSERT_FALSE(f.game->shotStarted);
        if (how == Leave::Quit || how == Leave::QuitUntracked)
            f.game->quitToMainMenu();
        else
            f.game->startGame();
        f.seconds(3.0f);
        EXPECT_FALSE(f.game->shotStarted);
        // The ball rests where it was put back, on the menus too (the lane's colliders stay).
        EXPECT_NEAR(glm::length(f.ball().velocity()), 0.0f, 1e-2f);
        EXPECT_NEAR(glm::distance(f.ball().position(), f.game->ballStartPos), 0.0f, 2e-2f);
    }
}

TEST(ComputerOpponent, PauseHoldsTheRoutineAndResumingLetsItRoll) {
    AiFixture f;
    f.game->currentTurn = 1;
    f.game->startRoutine(f.game->aiStart());
    f.seconds(0.5f);
    f.game->pauseGameFunction();
    f.seconds(5.0f);
    EXPECT_FALSE(f.game->shotStarted);
    f.game->switchScreen("InGame");
    f.game->resumeGameFunction();
    const float took = f.untilRoll(3.0f);
    EXPECT_NEAR(took, 1.7f, 3 * GameFixture::kFrame);
}

} // namespace
