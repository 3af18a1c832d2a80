// Pins and shot resolution on the real game scene: fall counting through the fall volumes, the
// pocket push of the first pin contact, a real rolled ball, and the recording of balls and turns.
#include "game_fixture.h"

#include "build_settings.h"
#include "platform/core/node.h"
#include "platform/physics/mesh_collider.h"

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

// The badge comes up as soon as the pins have settled, not after the whole wait; a tap before
// that changes nothing, a tap after it goes on to the next ball at once and throws nothing.
TEST(Pins, TheBadgeShowsOnceThePinsSettleAndATapSkipsTheRestOfTheWait) {
    const std::string saved = mainScript::playerNames[0];
    {
        PinsFixture f;
        mainScript::playerNames[0] = pv::build::cheatName; // every ball a strike: a badge for sure
        ThrowShape fast;
        fast.rise = 1.5f;
        ASSERT_TRUE(f.game->launchBall(fast));
        ASSERT_TRUE(f.runUntil([&] { return f.game->ballReachedEnd; }, 5.0f));
        f.press({540, 1000});
        f.release({540, 1000});
        EXPECT_TRUE(f.game->ballReachedEnd) << "the pins were still flying";
        ASSERT_TRUE(f.runUntil([&] { return f.game->termDisplayObj->activeSelf(); }, 3.3f))
            << "no badge before the end of the wait";
        EXPECT_TRUE(f.game->ballReachedEnd);
        EXPECT_EQ(f.game->eachShotScoreString[0][0], "");
        f.press({540, 1000});
        EXPECT_FALSE(f.game->ballReachedEnd);
        EXPECT_EQ(f.game->eachShotScoreString[0][0], "X");
        f.release({540, 1300});
        EXPECT_FALSE(f.game->shotStarted) << "the tap that went on threw a ball";
    }
    mainScript::playerNames[0] = saved;
}

// The last ball of a game is seen: the completed card stays in view (also after the computer's
// last ball) for a while before the game-over screen, which then shows the result.
TEST(Pins, TheLastBallOfAGameIsSeenBeforeTheGameOverScreen) {
    for (auto mode : {mainScript::NORMAL, mainScript::VS_CPU}) {
        SCOPED_TRACE(mode == mainScript::NORMAL ? "one player" : "against the computer");
        GameFixture f;
        f.startMatch(mode);
        f.game->CHEAT_ENABLED = true; // the game ends after one scored frame each
        const int players = mode == mainScript::VS_CPU ? 2 : 1;
        for (int p = 0; p < players; ++p) {
            f.game->aiPlaying = p == 1;
            for (int pins : {3, 1}) {
                for (int i = 0, left = pins; i < 10 && left > 0; ++i)
                    if (f.game->fallenArray[static_cast<size_t>(i)] == 0) {
                        f.game->fallTriggerOnExit(i);
                        --left;
                    }
                f.game->showScorecard();
                f.game->resetBall();
                f.frames(1);
            }
        }
        ASSERT_TRUE(f.game->bGameComplete);
        f.seconds(mainScript::kLastCardSeconds - 0.3f);
        EXPECT_EQ(mainScript::curScreen, "InGame");
        EXPECT_EQ(f.game->scorecardAnimTarget, 0.0f) << "the completed card went away";
        EXPECT_EQ(f.game->eachShotScoreString[static_cast<size_t>(players - 1)][1], "1");
        f.seconds(0.4f);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, "GameOver");
    }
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

// A ball rolled as the computer rolls it: from x on the line, straight at the given speed.
void rollFrom(PinsFixture& f, float x, float speed) {
    f.ball().setPosition(f.game->ballStartPos + Vec3(x, 0, 0));
    f.frames(1);
    f.ball().setVelocity(Vec3(0, 0, speed));
    f.game->shotStarted = true;
}

// The lowest point of a pin's collision hull, and whether any point is inside the floor: the
// lane and deck (y 0) or, anywhere else, the pit's floor (y -4.5), the lowest there is.
bool sunkInTheFloor(pv::Node& pin) {
    const auto& hull = pin.getComponent<pv::MeshCollider>()->points();
    for (Vec3 local : hull) {
        const Vec3 p = pin.transformPoint(local);
        const bool overDeck = std::abs(p.x) < 5.45f && p.z > 25 && p.z < 107.9f;
        if (p.y < (overDeck ? 0.0f : -4.5f) - 0.05f) return true;
    }
    return false;
}

// Balls into every part of the rack, fast and slow: no pin ends inside the deck or falls out of
// the lane, and the ball is out of sight in the pit soon after it reaches the end.
TEST(Pins, NoPinEndsBelowTheDeckAndTheBallDropsOutOfSight) {
    struct Case {
        float x, speed;
    };
    for (Case c :
         {Case{0, 69}, Case{0.6f, 65}, Case{-1, 60}, Case{1.4f, 50}, Case{2.5f, 69}, Case{-0.3f, 30}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " speed " << c.speed);
        PinsFixture f;
        rollFrom(f, c.x, c.speed);
        ASSERT_TRUE(f.runUntil([&] { return f.game->ballReachedEnd; }, 6.0f));
        f.seconds(0.5f);
        // Below the line from the camera over the deck's back edge: hidden behind the deck.
        EXPECT_LT(f.ball().position().y, -2.5f) << "the ball is still in view";
        f.seconds(2.8f);
        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(sunkInTheFloor(f.pin(i))) << "pin " << i << " at " << f.pin(i).position().x << ", "
                                                   << f.pin(i).position().y << ", " << f.pin(i).position().z;
    }
}

// A set rack stands perfectly still until the ball reaches it: right after it is set, while a
// ball rolls up to it, and all through a gutter ball that never touches it.
TEST(Pins, PinsDoNotMoveBeforeTheBallTouchesThem) {
    for (float x : {1.0f, 6.2f}) {
        SCOPED_TRACE(x);
        PinsFixture f;
        f.game->resetPins();
        rollFrom(f, x == 1.0f ? 1.0f : 4.5f, 60);
        if (x != 1.0f) f.ball().setVelocity(Vec3(3, 0, 50));
        for (int frame = 0; frame < 60 * 4 && !f.game->hitStarted && !f.game->ballReachedEnd; ++frame) {
            // A pin the ball is about to touch wakes a step or two early and may settle by a
            // ten-thousandth; anything a player could see is far above that.
            for (int i = 0; i < 10; ++i) {
                ASSERT_NEAR(glm::distance(f.pin(i).position(), f.game->pinPosArray[static_cast<size_t>(i)]),
                            0.0f, 1e-3f)
                    << "pin " << i << " after " << frame << " frames";
                ASSERT_GT(f.pin(i).up().y, 0.99999f) << "pin " << i;
            }
            f.frames(1);
        }
        EXPECT_EQ(f.game->hitStarted, x == 1.0f);
    }
}

// A gutter ball rides in the channel, below the lane's surface and clear of the lane's edge,
// with its gutter shadow under it.
TEST(Pins, AGutterBallSitsInTheGutter) {
    PinsFixture f;
    rollFrom(f, 4.5f, 50);
    f.ball().setVelocity(Vec3(3, 0, 50));
    ASSERT_TRUE(f.runUntil([&] { return f.game->enteredGutterballTrigger; }, 2.0f));
    f.seconds(0.15f);
    const Vec3 ball = f.ball().position();
    ASSERT_LT(ball.z, 93.0f) << "still beside the lane, not the deck";
    EXPECT_LT(ball.y, 0.5f) << "the ball rides above the channel";
    EXPECT_GT(std::abs(ball.x), 5.5f + 1.0f) << "the ball leans on the lane's edge";
    EXPECT_LT(std::abs(ball.x), 7.7f - 1.0f) << "the ball leans on the channel's outer edge";
    const pv::Node& shadow = *f.scene().find("ballShadow");
    EXPECT_NEAR(shadow.position().x, ball.x, 0.1f);
    EXPECT_LT(shadow.position().y, 0.0f);
    EXPECT_TRUE(f.game->ballGutterShadowObj->activeSelf());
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
