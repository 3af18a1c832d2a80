// The rules of the shot recording without a scene: the numbers shown over a replay, computed
// from fixed recorded shots; which ball is kept as the game's best; the replay's timeline.
#include "match/instant_replay.h"
#include "match/shot_recording.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHeadPinZ = 96.0f;
constexpr float kStep = 1.0f / 120.0f;

// A ball rolling straight at a constant velocity, placed so that it stands at `at` on the step
// before `meet`; it touches `pin` at step `meet` (-1: no pin).
ShotRecording straightShot(pv::Vec3 at, pv::Vec3 velocity, int meet, int pin, std::vector<int> falls = {}) {
    ShotRecording shot;
    shot.stepSeconds = kStep;
    const int steps = std::max(meet, 0) + 120;
    for (int i = 0; i < steps; ++i) {
        ShotStep s;
        s.ball.position = at + velocity * (static_cast<float>(i - (meet - 1)) * kStep);
        shot.steps.push_back(s);
    }
    if (pin >= 0) {
        shot.firstContactStep = meet;
        shot.firstPin = pin;
    }
    shot.fallOrder = std::move(falls);
    shot.complete = true;
    return shot;
}

TEST(ShotFacts, TheNumbersOfFixedShots) {
    struct Case {
        const char* what;
        ShotRecording shot;
        bool metRack;
        float kmh, mph;
        int board;
        float angle;
        int firstPin;
        std::vector<int> fallOrder;
    };
    const float pocketAngle = std::atan2(3.0f, 60.0f) * 180.0f / 3.14159265f;
    const Case cases[] = {
        // 50 units/s = 212.5 in/s = 19.43 km/h = 12.07 mph, down the middle board.
        {"straight down the middle",
         straightShot({0, 1, 94}, {0, 0, 50}, 200, 0, {0, 2, 1, 4}),
         true,
         19.431f,
         12.074f,
         20,
         0.0f,
         1,
         {1, 3, 2, 5}},
        // From the right into the 1-3 pocket: 1.0 right of centre is board 16 from the right.
        {"right-hand pocket",
         straightShot({1.0f, 1, 94.5f}, {-3, 0, 60}, 150, 2, {2, 0, 5, 8, 9}),
         true,
         60.075f * 4.25f * 0.0254f * 3.6f,
         60.075f * 4.25f / 17.6f,
         16,
         pocketAngle,
         3,
         {3, 1, 6, 9, 10}},
        // The left-hand pocket is on the other side of the lane: board 24.
        {"left-hand pocket",
         straightShot({-1.0f, 1, 94.5f}, {3, 0, 60}, 150, 1),
         true,
         60.075f * 4.25f * 0.0254f * 3.6f,
         60.075f * 4.25f / 17.6f,
         24,
         pocketAngle,
         2,
         {}},
        // A ball that touches nothing is measured where it crosses the head pin's line.
        {"through the rack untouched",
         straightShot({-4.9f, 1, kHeadPinZ - 0.2f}, {0, 0, 40}, 150, -1),
         true,
         40 * 4.25f * 0.0254f * 3.6f,
         40 * 4.25f / 17.6f,
         37,
         0.0f,
         0,
         {}},
        // In the gutter it never meets the rack; nothing to measure.
        {"gutter ball",
         straightShot({6.4f, 0.4f, kHeadPinZ - 0.2f}, {0, 0, 40}, 150, -1),
         false,
         0,
         0,
         0,
         0.0f,
         0,
         {}},
        // A contact at the first step leaves no velocity to measure; the pins still count.
        {"contact before two steps",
         straightShot({0, 1, 95}, {0, 0, 50}, 1, 0, {0}),
         false,
         0,
         0,
         0,
         0.0f,
         1,
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShotFacts f = analyseShot(c.shot, kHeadPinZ);
        EXPECT_EQ(f.metRack, c.metRack);
        EXPECT_NEAR(f.speedKmh, c.kmh, 0.01f);
        EXPECT_NEAR(f.speedMph, c.mph, 0.01f);
        EXPECT_EQ(f.board, c.board);
        EXPECT_NEAR(f.entryAngle, c.angle, 0.01f);
        EXPECT_EQ(f.firstPin, c.firstPin);
        EXPECT_EQ(f.fallOrder, c.fallOrder);
    }
}

TEST(ShotFacts, BoardsCountFromTheRightEdge) {
    const float board = 2 * lane::kHalfWidth / lane::kBoards;
    const struct {
        float x;
        int board;
    } cases[] = {
        {lane::kHalfWidth - 0.01f, 1},
        {lane::kHalfWidth - board - 0.01f, 2},
        {0.0f, 20},
        {-lane::kHalfWidth + 0.01f, 39},
        {20.0f, 1},
        {-20.0f, 39},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boardAt(c.x), c.board) << "x = " << c.x;
}

// The best ball: the most pins on a full rack, the latest on a tie; a ball at the pins left by
// the one before never counts. The last ball is always the one just kept.
TEST(ShotLibrary, KeepsTheLastBallAndTheBestOnAFullRack) {
    const struct {
        bool fullRack;
        int pins;
        int bestAfter; // index of the best ball so far, -1: none
    } balls[] = {
        {false, 3, -1}, {true, 7, 1}, {false, 3, 1}, {true, 7, 3}, {true, 5, 3}, {true, 10, 5}, {true, 9, 5},
    };
    ShotLibrary library;
    EXPECT_EQ(library.best(), nullptr);
    EXPECT_EQ(library.last(), nullptr);
    for (size_t i = 0; i < std::size(balls); ++i) {
        SCOPED_TRACE("ball " + std::to_string(i));
        ShotRecording shot;
        shot.fullRack = balls[i].fullRack;
        shot.pinsDown = balls[i].pins;
        shot.ballLook = static_cast<int>(i); // tells the balls apart
        library.keep(shot);
        ASSERT_NE(library.last(), nullptr);
        EXPECT_EQ(library.last()->ballLook, static_cast<int>(i));
        if (balls[i].bestAfter < 0) {
            EXPECT_EQ(library.best(), nullptr);
        } else {
            ASSERT_NE(library.best(), nullptr);
            EXPECT_EQ(library.best()->ballLook, balls[i].bestAfter);
        }
    }
    library.clear();
    EXPECT_EQ(library.best(), nullptr);
    EXPECT_EQ(library.last(), nullptr);
}

TEST(ReplayTimeline, AQuarterSpeedForOneSecondAroundTheFirstContact) {
    ShotRecording shot = straightShot({0, 1, 94}, {0, 0, 50}, 120, 0); // contact at 1 s
    shot.steps.resize(360);                                            // 3 s in all
    const ReplayTimeline t = ReplayTimeline::of(shot);
    EXPECT_FLOAT_EQ(t.slowFrom, 0.5f);
    EXPECT_FLOAT_EQ(t.slowTo, 1.5f);
    EXPECT_FLOAT_EQ(t.realLength(), 0.5f + 4.0f + 1.5f);
    const struct {
        float real, recorded;
        bool slow, deck;
    } moments[] = {
        {0.0f, 0.0f, false, false}, {0.25f, 0.25f, false, false}, {0.5f, 0.5f, true, true},
        {2.5f, 1.0f, true, true},   {4.5f, 1.5f, false, true},    {5.0f, 2.0f, false, true},
        {6.0f, 3.0f, false, true},  {9.0f, 3.0f, false, true},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE("real " + std::to_string(m.real));
        const float recorded = t.recordedAt(m.real);
        EXPECT_NEAR(recorded, m.recorded, 1e-4f);
        EXPECT_EQ(t.slowAt(recorded), m.slow);
        EXPECT_EQ(t.fromDeckAt(recorded), m.deck);
    }

    // An early contact slows from the release; no contact, no slowing and no deck camera.
    shot.firstContactStep = 24;
    EXPECT_FLOAT_EQ(ReplayTimeline::of(shot).slowFrom, 0.0f);
    EXPECT_FLOAT_EQ(ReplayTimeline::of(shot).slowTo, 0.7f);
    shot.firstContactStep = -1;
    const ReplayTimeline plain = ReplayTimeline::of(shot);
    EXPECT_FLOAT_EQ(plain.realLength(), 3.0f);
    EXPECT_FALSE(plain.fromDeckAt(2.9f));
    EXPECT_FLOAT_EQ(plain.recordedAt(1.25f), 1.25f);
}

// Between two steps the poses are blended, and the cameras look at what they follow.
TEST(ReplayTimeline, PosesBlendAndCamerasLookAtTheirSubject) {
    const ShotRecording shot = straightShot({0, 1, 60}, {0, 0, 60}, 1, -1);
    const ShotStep mid = poseAt(shot, 1.5f * kStep);
    EXPECT_NEAR(mid.ball.position.z, 60 + 1.5f * 60 * kStep, 1e-4f);
    EXPECT_EQ(poseAt(shot, 100.0f).ball.position, shot.steps.back().ball.position);

    const pv::Vec3 ball{0.5f, 1, 70};
    const CameraPose side = laneSideCamera(ball);
    EXPECT_GT(side.position.x, lane::kHalfWidth) << "beside the lane, not over it";
    const pv::Vec3 toBall = glm::normalize(ball - side.position);
    EXPECT_GT(glm::dot(side.rotation * pv::Vec3(0, 0, 1), toBall), 0.97f);
    const pv::Vec3 headPin{0, 0, kHeadPinZ};
    const CameraPose deck = pinDeckCamera(headPin);
    const pv::Vec3 toRack = glm::normalize(headPin + pv::Vec3(0, 1, 3) - deck.position);
    EXPECT_GT(glm::dot(deck.rotation * pv::Vec3(0, 0, 1), toRack), 0.97f);
    EXPECT_NEAR((deck.rotation * pv::Vec3(1, 0, 0)).y, 0.0f, 1e-4f) << "the horizon tilts";
}

} // namespace
