// Pins and shot resolution on the real game scene: fall counting through the fall volumes, the
// pocket push of the first pin contact, a real rolled ball, and the recording of balls and turns.
#include "game_fixture.h"

#include "build_settings.h"
#include "platform/core/node.h"

#include <gtest/gtest.h>

#include <cmath>

using pv::Vec2;
using pv::Vec3;
using pvtest::GameFixture;

namespace {

struct PinsFixture : GameFixture {
    explicit PinsFixture(int players = 1) : GameFixture() { startMatch(mainScript::NORMAL, players); }
    pv::Node& pin(int i) { return *game->pinsArray[static_cast<size_t>(i)]; }
    // Counts ten given pins as fallen through the controller's own entry point.
    void knockDown(std::initializer_list<int> pins) {
        for (int i : pins)
            game->fallTriggerOnExit(i);
    }
};

TEST(Pins, APinLeavingItsVolumeIsCountedOnceEvenIfItComesBack) {
    PinsFixture f;
    f.frames(30);
    ASSERT_EQ(f.game->totalFallenPins, 0) << "standing pins must stay inside their volumes";
    const Vec3 spot = f.pin(3).position();

    // Knocked off its spot: its collider leaves the fall volume.
    f.pin(3).setPosition(spot + Vec3(1.5f, 0, 0));
    f.frames(2);
    EXPECT_EQ(f.game->totalFallenPins, 1);
    EXPECT_EQ(f.game->fallenArray[3], 1);
    EXPECT_FALSE(f.game->uiPinsDisplayObjArray[3]->activeSelf());

    // Back into the volume and out again: still one.
    f.pin(3).setPosition(spot);
    f.frames(2);
    f.pin(3).setPosition(spot + Vec3(0, 0, 1.5f));
    f.frames(2);
    EXPECT_EQ(f.game->totalFallenPins, 1);

    // The same report twice, and reports for pins that do not exist, change nothing.
    f.game->fallTriggerOnExit(3);
    f.game->fallTriggerOnExit(10);
    f.game->fallTriggerOnExit(-1);
    EXPECT_EQ(f.game->totalFallenPins, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.game->fallenArray[static_cast<size_t>(i)], i == 3 ? 1 : 0);
}

TEST(Pins, APinTiltedPastThirtyDegreesHasFallen) {
    struct Case {
        float degrees;
        bool fallen;
    };
    for (Case c : {Case{10, false}, Case{45, true}}) {
        SCOPED_TRACE(c.degrees);
        PinsFixture f;
        // Tilted about its base; held there so that it cannot settle back.
        pv::RigidBody* body = f.game->pinsRigidbodyArray[5];
        body->setKinematic(true);
        body->setRotation(pv::eulerToQuat(Vec3(c.degrees, 0, 0)));
        f.frames(3);
        EXPECT_EQ(f.game->fallenArray[5] == 1, c.fallen);
    }
}

TEST(Pins, PocketPushOnlyForAFirstContactInThePocketWithNoPinDown) {
    struct Case {
        float ballX;
        int curShot;
        bool anyDownAlready;
        bool pushed;
    };
    for (Case c : {Case{1.0f, 0, false, true}, Case{-1.0f, 0, false, true}, Case{0.2f, 0, false, false},
                   Case{2.0f, 0, false, false}, Case{1.0f, 1, false, true}, Case{1.0f, 1, true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.ballX << " shot " << c.curShot << " down " << c.anyDownAlready);
        PinsFixture f;
        f.frames(30);
        f.game->curShot = c.curShot;
        if (c.anyDownAlready) f.knockDown({6});
        // The ball just in front of the head pin, not touching it.
        f.ball().setPosition(Vec3(c.ballX, 1, 92));
        f.frames(1);
        pv::Collision contact;
        contact.node = &f.pin(0);
        contact.rigidBody = f.game->pinsRigidbodyArray[0];
        f.game->onCollisionEnter(contact);
        EXPECT_TRUE(f.game->hitStarted);
        f.frames(1);
        float fastest = 0;
        for (int i = 0; i < 10; ++i)
            if (f.pin(i).activeInHierarchy())
                fastest = std::fmax(
                    fastest, glm::length(f.game->pinsRigidbodyArray[static_cast<size_t>(i)]->velocity()));
        if (c.pushed)
            EXPECT_GT(fastest, 0.05f);
        else
            EXPECT_LT(fastest, 0.01f);
    }
}

TEST(Pins, OnlyTheFirstPinContactOfAShotCounts) {
    PinsFixture f;
    f.frames(30);
    f.game->hitStarted = true;
    f.ball().setPosition(Vec3(1.0f, 1, 92));
    f.frames(1);
    pv::Collision contact;
    contact.node = &f.pin(0);
    f.game->onCollisionEnter(contact);
    f.frames(1);
    EXPECT_LT(glm::length(f.game->pinsRigidbodyArray[0]->velocity()), 0.01f);
    // Other objects never count as the first contact.
    f.game->hitStarted = false;
    contact.node = f.scene().find("levelParent");
    ASSERT_NE(contact.node, nullptr);
    f.game->onCollisionEnter(contact);
    EXPECT_FALSE(f.game->hitStarted);
}

// A fast, straight, centred swipe thrown with the real pointer path.
void throwStraight(GameFixture& f, float x) {
    f.press({x, 300});
    f.seconds(0.05f);
    f.release({x, 1200});
}

TEST(Pins, AFastStraightBallReachesTheEndAndKnocksPinsDown) {
    PinsFixture f;
    throwStraight(f, 540);
    ASSERT_TRUE(f.game->shotStarted);
    EXPECT_GE(f.game->shootForce, 59.0f);
    ASSERT_TRUE(f.runUntil([&] { return f.game->ballReachedEnd; }, 5.0f))
        << "the ball never reached the end trigger";
    EXPECT_TRUE(f.game->hitStarted);
    EXPECT_TRUE(f.game->scorecardActive);
    EXPECT_FLOAT_EQ(f.game->curTurnAnimTarget, 1.0f);
    f.seconds(1.0f);
    const int down = f.game->totalFallenPins;
    EXPECT_GE(down, 3) << "a dead-centre fast ball should topple a good part of the rack";

    // 3.5 s after the end: the ball is recorded and put back.
    f.seconds(3.0f);
    EXPECT_FALSE(f.game->shotStarted);
    EXPECT_FALSE(f.game->ballReachedEnd);
    EXPECT_GE(f.game->eachShotScoreArray[0][0], down);
    EXPECT_EQ(f.game->throwNumber[0], 1);
    EXPECT_NEAR(glm::distance(f.ball().position(), f.game->ballStartPos), 0.0f, 0.05f);
    if (f.game->eachShotScoreArray[0][0] < 10) {
        EXPECT_EQ(f.game->curShot, 1);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(f.pin(i).activeSelf(), f.game->fallenArray[static_cast<size_t>(i)] == 0);
    }
}

TEST(Pins, ABallInTheGutterEntersTheGutterTriggerAndKnocksNothing) {
    PinsFixture f;
    // Aim at the far left and swipe up and to the left.
    f.press({1000, 300});
    for (float x = 950; x >= 300; x -= 50)
        f.move({x, 300});
    ASSERT_NEAR(f.ball().position().x, -4.5f, 1e-3f);
    f.seconds(0.05f);
    f.release({0, 1200});
    ASSERT_TRUE(f.game->shotStarted);
    ASSERT_TRUE(f.runUntil([&] { return f.game->ballReachedEnd; }, 6.0f));
    EXPECT_TRUE(f.game->enteredGutterballTrigger);
    EXPECT_TRUE(f.game->ballGutterShadowObj->activeSelf());
    f.seconds(1.0f);
    EXPECT_EQ(f.game->totalFallenPins, 0);
    f.seconds(3.0f);
    EXPECT_FALSE(f.game->ballGutterShadowObj->activeSelf());
    EXPECT_EQ(f.game->eachShotScoreString[0][0], "0");
}

TEST(Pins, AFrameOfTwoBallsPassesTheTurnAndResetsTheRack) {
    PinsFixture f(2);
    // Player 0: 7 then 2.
    f.knockDown({0, 1, 2, 3, 4, 5, 6});
    f.game->resetBall();
    EXPECT_EQ(f.game->eachShotScoreString[0][0], "7");
    EXPECT_EQ(f.game->curShot, 1);
    EXPECT_EQ(f.game->currentTurn, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.pin(i).activeSelf(), i > 6) << "pin " << i;
    f.knockDown({7, 8});
    f.game->resetBall();
    EXPECT_EQ(f.game->eachShotScoreArray[0][1], 2);
    EXPECT_EQ(f.game->eachShotScoreString[0][1], "2");
    EXPECT_EQ(f.game->strikeSpareArray[0][0], 0);
    EXPECT_EQ(f.game->runningTotalScoreArray[0][0], 9);
    EXPECT_EQ(f.game->curShot, 0);
    EXPECT_EQ(f.game->totalFallenPins, 0);
    EXPECT_EQ(f.game->currentTurn, 1);
    EXPECT_EQ(f.game->curFrame, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(f.pin(i).activeSelf());
        EXPECT_TRUE(f.game->uiPinsDisplayObjArray[static_cast<size_t>(i)]->activeSelf());
        EXPECT_NEAR(glm::distance(f.pin(i).position(), f.game->pinPosArray[static_cast<size_t>(i)]), 0.0f,
                    1e-4f);
    }
    // Player 1: 7 then 3, a spare; then the frame number moves on.
    f.knockDown({0, 1, 2, 3, 4, 5, 6});
    f.game->resetBall();
    f.knockDown({0, 7, 8, 9}); // pin 0 again: already counted
    f.game->resetBall();
    EXPECT_EQ(f.game->eachShotScoreString[1][1], "/");
    EXPECT_EQ(f.game->strikeSpareArray[1][0], 2);
    EXPECT_EQ(f.game->currentTurn, 0);
    EXPECT_EQ(f.game->curFrame, 1);
    // A strike in frame 2: "X" and "-".
    f.knockDown({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    f.game->resetBall();
    EXPECT_EQ(f.game->eachShotScoreString[0][2], "X");
    EXPECT_EQ(f.game->eachShotScoreString[0][3], "-");
    EXPECT_EQ(f.game->throwNumForString[0], 4);
    EXPECT_EQ(f.game->currentTurn, 1);
}

TEST(Pins, TheBuiltInTestNameRecordsEveryBallAsAStrike) {
    const std::string saved = mainScript::playerNames[0];
    {
        PinsFixture f;
        mainScript::playerNames[0] = pv::build::cheatName;
        int balls = 0;
        while (!f.game->bGameComplete && balls < 15) {
            f.knockDown({1}); // whatever falls, the ball counts as ten
            f.game->resetBall();
            ++balls;
        }
        EXPECT_EQ(balls, 12);
        EXPECT_EQ(f.game->runningTotalScoreArray[0][9], 300);
        EXPECT_EQ(f.game->eachShotScoreString[0][18], "X");
        EXPECT_EQ(f.game->eachShotScoreString[0][20], "X");
    }
    mainScript::playerNames[0] = saved;
}

} // namespace

namespace {

// A fallen pin lies across a neighbour's volume; the new rack puts it back on its own spot, so it
// leaves the neighbour's volume. That is no fall: the fresh rack must count ten standing pins.
TEST(Pins, ANewRackCountsNoPinThatWasLyingInANeighboursVolume) {
    PinsFixture f;
    f.frames(30);
    pv::Node& volume4 = *f.scene().find("fallVolumes/fallVolume4");
    // Pin 3 knocked over and tumbling through pin 4's volume when the new rack is set.
    f.pin(3).setRotation(pv::eulerToQuat(Vec3(0, 0, -70)));
    f.pin(3).setPosition(volume4.position() + Vec3(-1.2f, -1.0f, 0));
    f.frames(2);
    ASSERT_EQ(f.game->fallenArray[3], 1);
    ASSERT_EQ(f.game->fallenArray[4], 0);

    f.game->resetPins();
    f.frames(60);
    EXPECT_EQ(f.game->totalFallenPins, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.game->fallenArray[static_cast<size_t>(i)], 0) << "pin " << i;
    EXPECT_TRUE(f.game->uiPinsDisplayObjArray[3]->activeSelf());
}

} // namespace
