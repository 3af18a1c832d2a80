// The throw from the keyboard through the real game: Left/Right place the ball, holding Space
// fills the power, its release throws through the game's own throw, Left/Right steer the rolling
// ball in the steering style, and in the hook style set the curve while Space is held.
#include "game_fixture.h"

#include "match/tuning.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "support/key_input.h"

#include <gtest/gtest.h>

using pvtest::GameFixture;
using Key = pv::InputEvent::Key;
namespace keys = gesture::keys;

namespace {

struct KeyThrow : GameFixture {
    void key(Key k, bool down) { pvtest::queueKey(engine.input(), k, down); }
    // Holds a key for the time (whole frames), then lets it go.
    void hold(Key k, float s) {
        key(k, true);
        seconds(s);
        key(k, false);
        frames(1);
    }
    float ballX() { return game->node().position().x; }
};

TEST(KeyThrow, PlacedThrownSteeredAndThePinsFall) {
    KeyThrow f;
    f.startMatch();
    ASSERT_TRUE(f.game->spinAfterThrow);
    const float x0 = f.ballX();
    f.hold(Key::Right, 0.5f);
    // Half a second at the aim rate, the width's worth of lane units (one frame either way).
    const float perSecond = keys::kAimWidthsPerSecond * gesture::kAimPerWidth;
    EXPECT_NEAR(f.ballX() - x0, 0.5f * perSecond, perSecond * 2 * GameFixture::kFrame);
    f.hold(Key::Left, 0.5f);
    EXPECT_NEAR(f.ballX(), x0, perSecond * 2 * GameFixture::kFrame);
    // Held long, the ball stops at the side of the lane.
    f.hold(Key::Left, 3.0f);
    EXPECT_FLOAT_EQ(f.ballX(), -f.game->ballOffsetLimit);
    f.hold(Key::Right, 4.5f / perSecond);
    EXPECT_NEAR(f.ballX(), 0.0f, perSecond * 2 * GameFixture::kFrame);

    // Space held: the power fills and stays full; nothing is thrown until it is let go.
    const int throws = mainScript::totalThrowsVal;
    f.key(Key::Space, true);
    f.seconds(0.5f);
    EXPECT_NEAR(f.game->keyPower(), 0.5f, 0.03f);
    f.seconds(1.0f);
    EXPECT_EQ(f.game->keyPower(), 1.0f);
    EXPECT_FALSE(f.game->shotStarted);
    f.key(Key::Space, false);
    f.frames(1);
    ASSERT_TRUE(f.game->shotStarted);
    EXPECT_EQ(f.game->keyPower(), -1.0f);
    EXPECT_EQ(mainScript::totalThrowsVal, throws + 1);
    // Full power is the fastest ball, whatever the random factor.
    EXPECT_FLOAT_EQ(f.game->shootForce, static_cast<float>(mainScript::maxForce));

    // Left while it rolls steers it left, as a drag to the left does.
    f.hold(Key::Left, 0.25f);
    EXPECT_LT(f.ball().velocity().x, -0.5f);
    f.hold(Key::Right, 0.25f);
    EXPECT_NEAR(f.ball().velocity().x, 0.0f, 0.5f);

    // The shot resolves through the real game: pins fall and the sheet has the ball.
    ASSERT_TRUE(f.runUntil([&] { return !f.game->shotStarted; }, 12));
    EXPECT_GT(f.game->eachShotScoreArray[0][0], 0);
}

TEST(KeyThrow, TheHookIsSetWhileSpaceIsHeld) {
    KeyThrow f;
    f.startMatch();
    f.game->setSpinToggleOption(false);
    f.game->spinAfterThrow = false;
    const float x0 = f.ballX();
    f.key(Key::Space, true);
    f.frames(1);
    f.key(Key::Right, true);
    f.seconds(0.5f);
    // Right while charging is the curve, not a move of the ball.
    EXPECT_NEAR(f.game->keyHook(), 0.5f * keys::kHookPerSecond,
                keys::kHookPerSecond * 2 * GameFixture::kFrame);
    EXPECT_NEAR(f.ballX(), x0, 1e-4f);
    f.seconds(2.0f);
    EXPECT_FLOAT_EQ(f.game->keyHook(), keys::kHookMax);
    f.key(Key::Space, false);
    f.frames(1);
    ASSERT_TRUE(f.game->shotStarted);
    EXPECT_FLOAT_EQ(f.game->spinValue, keys::kHookMax);
    // The rolling ball curves right by itself; Right held is no steering in this style.
    const float vx = f.ball().velocity().x;
    f.seconds(0.5f);
    EXPECT_NEAR(f.ball().velocity().x - vx, 0.5f * keys::kHookMax, 0.6f);
    f.key(Key::Right, false);
    f.frames(1);
}

TEST(KeyThrow, ATapAPauseOrTheComputersTurnThrowNothing) {
    {
        // A tap too short to count, as a swipe under 20 pixels.
        KeyThrow f;
        f.startMatch();
        f.key(Key::Space, true);
        f.key(Key::Space, false);
        f.frames(2);
        EXPECT_FALSE(f.game->shotStarted);
    }
    {
        // The power held goes with a pause; the release after the resume throws nothing.
        KeyThrow f;
        f.startMatch();
        f.key(Key::Space, true);
        f.seconds(0.5f);
        f.engine.input().backKey();
        f.frames(1);
        f.settle();
        ASSERT_EQ(mainScript::curScreen, "Pause");
        EXPECT_EQ(f.game->keyPower(), -1.0f);
        EXPECT_FALSE(f.scene().find("Canvas/InGame/PowerMeter")->activeSelf());
        f.engine.input().backKey();
        f.frames(1);
        f.settle();
        ASSERT_EQ(mainScript::curScreen, "InGame");
        f.key(Key::Space, false);
        f.frames(2);
        EXPECT_FALSE(f.game->shotStarted);
    }
    {
        // Against the computer, its ball is its own: keys held during its turn do nothing.
        KeyThrow f;
        f.startMatch(mainScript::VS_CPU);
        f.game->startComputerTurn();
        ASSERT_TRUE(f.game->aiPlaying);
        f.key(Key::Space, true);
        f.seconds(0.3f);
        EXPECT_EQ(f.game->keyPower(), -1.0f);
        f.key(Key::Space, false);
        f.frames(1);
    }
}

} // namespace
