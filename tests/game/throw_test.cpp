// The throw gesture from scripted pointer input on the real game scene (1080 x 1920, so the tap
// strip is 600 pixels high and the pause corner 168.75 pixels wide).
#include "game_fixture.h"

#include "match/tuning.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using pv::Vec2;
using pvtest::GameFixture;

namespace {

struct ThrowFixture : GameFixture {
    explicit ThrowFixture(bool steering, uint32_t seed = 5489u) : GameFixture(seed) {
        startMatch();
        game->spinAfterThrow = steering;
    }
    // Press, then move evenly to the end point over so many seconds and release there.
    void swipe(Vec2 from, Vec2 to, float swipeSeconds) {
        press(from);
        const int steps = std::max(1, static_cast<int>(swipeSeconds / kFrame + 0.5f));
        for (int i = 1; i < steps; ++i)
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        release(to);
    }
};

TEST(ThrowGesture, WorkedExampleInBothSpinStyles) {
    std::set<int> speeds;
    for (bool steering : {true, false}) {
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(testing::Message() << (steering ? "steering" : "hook") << " seed " << seed);
            ThrowFixture f(steering, seed);
            ASSERT_FLOAT_EQ(f.game->TAP_RECT_HEIGHT, 600.0f);
            const int throwsBefore = mainScript::totalThrowsVal;
            f.swipe({540, 300}, {648, 900}, 0.2f);
            ASSERT_TRUE(f.game->shotStarted);
            EXPECT_EQ(mainScript::totalThrowsVal, throwsBefore + 1);
            const float k = f.game->tapEndDuration;
            EXPECT_GE(k, 0.4f - 1e-3f);
            EXPECT_LE(k, 0.8f + 1e-3f);
            const float speed = f.game->shootForce;
            EXPECT_NEAR(speed, std::fmin(k * 90.0f, 70.0f), 1e-3f);
            EXPECT_GE(speed, 36.0f - 0.1f);
            EXPECT_LE(speed, 70.0f);
            EXPECT_NEAR(f.game->shootAngle, 0.1f, 1e-5f);
            EXPECT_FLOAT_EQ(f.game->spinValue, 0.0f);
            const pv::Vec3 v = f.ball().velocity();
            EXPECT_NEAR(v.x, 2.5f, 1e-4f);
            EXPECT_NEAR(v.z, speed, 1e-3f);
            speeds.insert(static_cast<int>(speed * 100));
        }
    }
    // The random factor really varies the speed.
    EXPECT_GT(speeds.size(), 3u);
}

TEST(ThrowGesture, ASwipeOfASecondOrMoreThrowsAtTheSlowestSpeed) {
    ThrowFixture f(false); // thrown at the release
    f.swipe({540, 300}, {540, 1500}, 1.2f);
    ASSERT_TRUE(f.game->shotStarted);
    EXPECT_FLOAT_EQ(f.game->shootForce, 30.0f);
    EXPECT_NEAR(f.ball().velocity().z, 30.0f, 1e-3f);
}

TEST(ThrowGesture, TwentyPixelsUpwardIsTheShortestThrow) {
    struct Case {
        float releaseY;
        bool throws;
    };
    // Presses at y = 590; every release is above the 600-pixel strip.
    for (Case c : {Case{609, false}, Case{610, true}, Case{900, true}}) {
        SCOPED_TRACE(c.releaseY);
        ThrowFixture f(false);
        const pv::Vec3 start = f.ball().position();
        f.swipe({540, 590}, {540, c.releaseY}, 0.2f);
        EXPECT_EQ(f.game->shotStarted, c.throws);
        EXPECT_FALSE(f.game->tapStarted);
        f.seconds(0.2f);
        if (!c.throws) {
            EXPECT_NEAR(f.ball().position().z, start.z, 1e-3f);
            EXPECT_NEAR(glm::length(f.ball().velocity()), 0.0f, 1e-2f);
        }
    }
}

TEST(ThrowGesture, AReleaseInsideTheTapStripNeverThrows) {
    for (bool steering : {true, false}) {
        ThrowFixture f(steering);
        f.press({540, 10});
        for (float y = 60; y < 600; y += 60)
            f.move({540, y});
        f.release({540, 599});
        EXPECT_FALSE(f.game->shotStarted);
        EXPECT_FALSE(f.game->tapStarted);
    }
}

TEST(ThrowGesture, ThePauseCornerStartsNoTap) {
    struct Case {
        Vec2 press;
        bool starts;
    };
    for (Case c : {Case{{10, 10}, false}, Case{{168, 168}, false}, Case{{10, 200}, true},
                   Case{{200, 10}, true}, Case{{900, 650}, false}}) {
        SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y);
        ThrowFixture f(true);
        f.press(c.press);
        EXPECT_EQ(f.game->tapStarted, c.starts);
        // A swipe that starts in the corner throws nothing.
        f.release({c.press.x, 1200});
        EXPECT_EQ(f.game->shotStarted, c.starts);
    }
}

// Quick swipes: the press counts where it happened, whatever else the frame brings. The same
// swipe as one frame of events, as two, and spread over frames; from the top of the strip.
TEST(ThrowGesture, EveryEventOfAQuickSwipeCounts) {
    struct Case {
        const char* name;
        bool frameAfterPress, frameAfterMoves;
    };
    for (Case c : {Case{"one frame", false, false}, Case{"press and moves, then the release", false, true},
                   Case{"press, moves, release", true, true}}) {
        SCOPED_TRACE(c.name);
        ThrowFixture f(true);
        pv::Input& in = f.engine.input();
        in.pointerDown({540, 590});
        if (c.frameAfterPress) f.frames(1);
        in.pointerMove({540, 800});
        in.pointerMove({545, 1000});
        in.pointerMove({550, 1200});
        if (c.frameAfterMoves) f.frames(1);
        in.pointerUp({550, 1200});
        f.frames(1);
        EXPECT_TRUE(f.game->shotStarted);
        EXPECT_FLOAT_EQ(f.game->tapStartPos.y, 590.0f);
        EXPECT_EQ(mainScript::totalThrowsVal, 1);
    }
}

// The ball's upper half lies above the strip; a press there starts a throw like one in it.
TEST(ThrowGesture, APressOnTheDrawnBallStartsAThrow) {
    for (bool steering : {true, false}) {
        ThrowFixture f(steering);
        const pv::Vec3 centre = f.ball().position();
        const pv::Vec3 top = f.game->cameraObjCamera->worldToScreenPoint(centre + pv::Vec3(0, 0.35f, 0));
        ASSERT_GT(top.y, f.game->TAP_RECT_HEIGHT) << "the test wants a point on the ball above the strip";
        f.swipe({top.x, top.y}, {top.x, top.y + 700}, 0.2f);
        EXPECT_TRUE(f.game->shotStarted) << (steering ? "steering" : "hook");
    }
}

// Aim and steering move by the drag's distance: the same 60-pixel drag gives the same ball at 15,
// 30, 60 and 144 frames a second.
TEST(ThrowGesture, TheSameDragMovesTheBallAlikeAtAnyFrameRate) {
    std::vector<float> aimed, steered;
    for (float fps : {15.0f, 30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        const float dt = 1.0f / fps;
        const int n = static_cast<int>(0.25f * fps);
        auto drag = [&](ThrowFixture& f, Vec2 from, float dx) {
            for (int i = 1; i <= n; ++i) {
                f.engine.input().pointerMove(from +
                                             Vec2(dx * static_cast<float>(i) / static_cast<float>(n), 0));
                f.engine.frame(dt);
            }
        };
        ThrowFixture aim(true);
        const float x0 = aim.ball().position().x;
        aim.engine.input().pointerDown({540, 300});
        aim.engine.frame(dt);
        drag(aim, {540, 300}, -60);
        aimed.push_back(aim.ball().position().x - x0);

        // Steering: one throw pushed by the drag, its twin held still.
        ThrowFixture slide(true, 11), still(true, 11);
        for (ThrowFixture* f : {&slide, &still}) {
            f->engine.input().pointerDown({540, 100});
            f->engine.frame(dt);
            f->engine.input().pointerMove({540, 800});
            f->engine.frame(dt);
            ASSERT_TRUE(f->game->shotStarted);
            drag(*f, {540, 800}, f == &slide ? 60.0f : 0.0f);
        }
        steered.push_back(slide.ball().velocity().x - still.ball().velocity().x);
    }
    for (size_t i = 0; i < aimed.size(); ++i) {
        EXPECT_NEAR(aimed[i], -60.0f / 1080.0f * gesture::kAimPerWidth, 1e-3f);
        EXPECT_NEAR(steered[i], 60.0f / 1080.0f * gesture::kSteerPerWidth, 0.05f);
    }
}

// Aiming first and then swiping up in the same touch throws as fast as the swipe alone: the
// speed counts from where the finger started moving up, not from the press.
TEST(ThrowGesture, TimeSpentAimingDoesNotSlowTheSwipe) {
    for (bool steering : {true, false}) {
        SCOPED_TRACE(steering ? "steering" : "hook");
        ThrowFixture f(steering, 3);
        f.press({540, 300});
        for (int i = 1; i <= 48; ++i) // 0.8 s of aiming, then a rest
            f.move({540.0f + static_cast<float>(i), 300});
        f.seconds(0.3f);
        // A 0.1 s swipe up in the same touch: k = 0.9 * r with r in 0.5..1.
        for (int i = 1; i <= 6; ++i)
            f.move({588, 300.0f + 150.0f * static_cast<float>(i)});
        f.release({588, 1200});
        ASSERT_TRUE(f.game->shotStarted);
        EXPECT_GE(f.game->tapEndDuration, 0.45f - 1e-3f);
        EXPECT_LE(f.game->tapEndDuration, 0.9f + 1e-3f);
        EXPECT_GT(f.game->shootForce, 30.0f);
    }
}

TEST(ThrowGesture, DraggingStopsTheBallAtTheSideOfTheLane) {
    ThrowFixture f(true);
    pv::Node* mesh = f.game->innerMeshTransform;
    ASSERT_NE(mesh, nullptr);
    float x = 200;
    f.press({x, 300});
    // Steps of 50 pixels move the ball about 0.39 units each; 17 steps overshoot the limit.
    while (x < 1050) {
        x += 50;
        f.move({x, 300});
    }
    EXPECT_FLOAT_EQ(f.ball().position().x, 4.5f);
    // Held at the limit: the ball stays and its mesh no longer turns.
    const pv::Quat turned = mesh->rotation();
    f.move({x + 10, 300});
    f.move({x + 20, 300});
    EXPECT_FLOAT_EQ(f.ball().position().x, 4.5f);
    EXPECT_NEAR(glm::dot(turned, mesh->rotation()), 1.0f, 1e-5f);
    EXPECT_FALSE(f.game->shotStarted);
}

TEST(ThrowGesture, DoubleTapBesideTheBallOpensNothing) {
    ThrowFixture f(true);
    const Vec2 beside{100 + f.game->pauseBtnSize, 300};
    for (int i = 0; i < 2; ++i) {
        f.press(beside);
        f.release(beside);
    }
    EXPECT_FALSE(f.game->bBallSelectionActive);
    EXPECT_EQ(mainScript::curScreen, "InGame");
}

// Hook style: swing left by 10 % of the width, then end 25 % of the width right of that point.
void hookSwipe(ThrowFixture& f, float endX) {
    f.press({540, 300});
    f.move({432, 350});
    f.seconds(0.15f);
    f.release({endX, 900});
}

TEST(ThrowGesture, HookSwipeAimsAtItsTurningPointAndCurvesRight) {
    ThrowFixture hook(false, 7);
    hookSwipe(hook, 702);
    ASSERT_TRUE(hook.game->shotStarted);
    EXPECT_NEAR(hook.game->spinValue, 5.0f, 1e-4f);
    EXPECT_NEAR(hook.game->shootAngle, -0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(hook.game->tapEndPos.x, 432.0f);
    EXPECT_NEAR(hook.ball().velocity().x, -2.5f + 5.0f * GameFixture::kFrame, 1e-3f);

    // The same aim without the swing back: no hook.
    ThrowFixture straight(false, 7);
    hookSwipe(straight, 432);
    ASSERT_TRUE(straight.game->shotStarted);
    EXPECT_FLOAT_EQ(straight.game->spinValue, 0.0f);
    EXPECT_NEAR(straight.game->shootAngle, -0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(straight.game->shootForce, hook.game->shootForce);

    // 5 units/s² for 0.4 s (a fast ball is not yet at the pins): 2 units/s and 0.4 units further right.
    hook.seconds(0.4f);
    straight.seconds(0.4f);
    EXPECT_GT(hook.ball().position().x - straight.ball().position().x, 0.3f);
    EXPECT_GT(hook.ball().velocity().x - straight.ball().velocity().x, 1.7f);
}

TEST(ThrowGesture, HookSwingToTheRightCurvesLeft) {
    ThrowFixture f(false);
    f.press({540, 300});
    f.move({756, 350}); // 20 % of the width to the right
    f.seconds(0.15f);
    f.release({540, 900});
    ASSERT_TRUE(f.game->shotStarted);
    EXPECT_NEAR(f.game->spinValue, -4.0f, 1e-4f);
    EXPECT_FLOAT_EQ(f.game->tapEndPos.x, 756.0f);
}

// Steering style: the finger rises past the strip height and the ball goes while it is held.
void steeringThrow(ThrowFixture& f) {
    f.press({540, 100});
    f.move({540, 400});
    f.move({540, 701});
}

TEST(ThrowGesture, SteeringThrowsWhileHeldAndSlidingPushesRight) {
    ThrowFixture slide(true, 11), still(true, 11);
    steeringThrow(slide);
    steeringThrow(still);
    ASSERT_TRUE(slide.game->shotStarted);
    ASSERT_TRUE(still.game->shotStarted);
    EXPECT_TRUE(slide.engine.input().pointerHeld());
    for (int i = 1; i <= 10; ++i) {
        slide.move({540.0f + 40.0f * i, 701});
        still.move({540, 701});
    }
    // 400 px of a 1080-pixel width: about 4.9 units/s to the right.
    const float pushed = slide.ball().velocity().x - still.ball().velocity().x;
    EXPECT_NEAR(pushed, 400.0f / 1080.0f * gesture::kSteerPerWidth, 0.15f);
    EXPECT_GT(slide.ball().position().x, still.ball().position().x);

    // Lifting and pressing again elsewhere is no movement: the measure restarts at the press.
    slide.release({940, 701});
    still.release({540, 701});
    slide.press({100, 800});
    still.press({540, 800});
    EXPECT_NEAR(slide.ball().velocity().x - still.ball().velocity().x, pushed, 0.02f);
    slide.move({150, 800});
    still.move({540, 800});
    EXPECT_GT(slide.ball().velocity().x - still.ball().velocity().x, pushed + 0.02f);
}

TEST(ThrowGesture, NoInputIsReadWhileTheComputerPlaysOrWhilePaused) {
    for (int which = 0; which < 2; ++which) {
        ThrowFixture f(true);
        if (which == 0)
            f.game->aiPlaying = true;
        else
            f.game->pauseGameFunction();
        f.swipe({540, 300}, {540, 1200}, 0.1f);
        EXPECT_FALSE(f.game->shotStarted);
        EXPECT_FALSE(f.game->tapStarted);
    }
}

} // namespace

namespace {

TEST(ThrowGesture, TouchTrailShinesOnlyWhileItFollowsAHookSwipe) {
    ThrowFixture f(false);
    pv::ParticleEffect* trail = f.scene().find("touchTrail")->getComponent<pv::ParticleEffect>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->isPlaying());
    f.press({540, 300});
    f.move({560, 500});
    EXPECT_TRUE(trail->isPlaying());
    f.release({600, 1200}); // throws; the trail stops with the tap
    EXPECT_FALSE(trail->isPlaying());

    ThrowFixture steering(true);
    pv::ParticleEffect* steeringTrail =
        steering.scene().find("touchTrail")->getComponent<pv::ParticleEffect>();
    steering.press({540, 300});
    steering.move({560, 400});
    EXPECT_FALSE(steeringTrail->isPlaying()); // the steering style draws no trail
}

} // namespace

// In a window wider than the interface's portrait column the strip, the pause corner and the
// width a swipe is measured by are the column's; beside it is only the lane. A window that
// changes shape moves them with the next frame.
TEST(ThrowGesture, TheStripFollowsTheInterfaceColumn) {
    GameFixture f(5489u, 1920, 1080);
    f.startMatch();
    // The column: 640 x 1136 scaled to the height, in the middle.
    const float column = std::round(640.0f * 1080.0f / 1136.0f), left = (1920.0f - column) / 2;
    EXPECT_EQ(f.game->screenWidth, static_cast<int>(column));
    EXPECT_FLOAT_EQ(f.game->TAP_RECT_HEIGHT, 1080.0f / gesture::kTapStripDivisor);
    EXPECT_FLOAT_EQ(f.game->pauseBtnSize, column / gesture::kPauseCornerDivisor);
    for (float x : {100.0f, left - 5, left + column + 5, 1800.0f}) {
        SCOPED_TRACE(x);
        f.press({x, 100});
        EXPECT_FALSE(f.game->tapStarted) << "a press beside the column started a throw";
        f.release({x, 700});
        EXPECT_FALSE(f.game->shotStarted);
    }
    // A tenth of the column sideways is a tenth of the width, as on a phone.
    f.press({960, 100});
    EXPECT_TRUE(f.game->tapStarted);
    f.move({960 + column * 0.05f, 400});
    f.release({960 + column * 0.1f, 700});
    ASSERT_TRUE(f.game->shotStarted);
    EXPECT_NEAR(f.game->shootAngle, 0.1f, 1e-3f);

    f.engine.setScreenSize(1080, 1920);
    f.frames(1);
    EXPECT_EQ(f.game->screenWidth, 1080);
    EXPECT_FLOAT_EQ(f.game->TAP_RECT_HEIGHT, 600.0f);
}
