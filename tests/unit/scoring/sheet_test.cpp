// Recording one ball on a sheet (cells, marks, refusals) and scoring the oldest unscored frame
// once its bonus balls are in.
#include "scoring/final_score.h"
#include "scoring/sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scoring::Ball;

// A sheet after these balls of one frame each, recorded as first balls or second balls.
struct Recorded {
    // Counted from 0, so the tenth frame is 9.
    int frame;
    // 0 for a ball at a full rack, 1 for one at the pins left over. In the tenth frame a strike
    // brings a new rack, so the ball after it is 0 again.
    int shot;
    // Pins down in the rack once the ball is done, earlier balls included: 7 and then 10 is a
    // spare whose second ball took 3.
    int rackDown;
};

// Balls must be given in the order thrown, because each goes to the sheet's next free entry. The
// results are dropped here, so a refused ball would go unnoticed.
scoring::Sheet sheetAfter(const std::vector<Recorded>& balls) {
    scoring::Sheet s = scoring::emptySheet();
    for (const Recorded& b : balls)
        scoring::recordBall(s, b.frame, b.shot, b.rackDown);
    return s;
}

TEST(Sheet, RecordingABallWritesItsPinsCellsAndMark) {
    struct Case {
        const char* name;
        std::vector<Recorded> before;
        Recorded ball;
        Ball kind;
        std::vector<std::string> cells; // from the ball's first cell on
        int pins;                       // what the ball's own entry holds
        // Can differ from the ball's kind: in the last case the ball is a spare, but the frame
        // stays marked as a strike.
        int mark;                       // the frame's mark after it
    };
    const Case cases[] = {
        {"a strike takes two cells before the tenth",
         {},
         {0, 0, 10},
         Ball::Strike,
         {"X", "-"},
         10,
         scoring::Strike},
        {"a strike in the tenth takes one", {}, {9, 0, 10}, Ball::Strike, {"X", ""}, 10, scoring::Strike},
        {"a first ball that leaves pins", {}, {0, 0, 7}, Ball::FirstOpen, {"7", ""}, 7, scoring::Unknown},
        {"a gutter first ball", {}, {0, 0, 0}, Ball::FirstOpen, {"0"}, 0, scoring::Unknown},
        {"the rest of the rack is a spare", {{0, 0, 7}}, {0, 1, 10}, Ball::Spare, {"/"}, 3, scoring::Spare},
        {"a second ball that leaves pins", {{0, 0, 7}}, {0, 1, 9}, Ball::SecondOpen, {"2"}, 2, scoring::Open},
        {"a later spare keeps the tenth frame's strike",
         {{9, 0, 10}, {9, 0, 4}},
         {9, 1, 10},
         Ball::Spare,
         {"/"},
         6,
         scoring::Strike},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scoring::Sheet s = sheetAfter(c.before);
        // Both positions are read before recording, which moves them on. They are separate because
        // a strike before the tenth is one throw but fills two cells.
        const int ball = s.throwNumber;
        const int cell = s.throwNumForString;
        EXPECT_EQ(scoring::recordBall(s, c.ball.frame, c.ball.shot, c.ball.rackDown), c.kind);
        EXPECT_EQ(s.throwNumber, ball + 1);
        // The entry holds the ball's own pins, the difference between two rack counts: 10 down
        // after 7 is stored as 3.
        EXPECT_EQ(s.shots[static_cast<size_t>(ball)], c.pins);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(s.cells[static_cast<size_t>(cell) + i], c.cells[i]) << "cell " << cell + int(i);
        EXPECT_EQ(s.marks[static_cast<size_t>(c.ball.frame)], c.mark);
    }
}

TEST(Sheet, ABallWithNoRoomLeftIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        int throwNumber;
        int cell;
        Recorded ball;
    };
    // Throws and cells both end at index 20. The first two cases put just one of the counters past
    // it, and the third needs cells 20 and 21 for its strike. A second ball on an empty sheet has
    // no first ball to be measured against.
    const Case cases[] = {
        {"past the last ball", 21, 20, {9, 0, 5}},
        {"past the last cell", 20, 21, {9, 0, 5}},
        {"a strike's two cells at the last one", 19, 20, {8, 0, 10}},
        {"a second ball with no first", 0, 0, {0, 1, 5}},
        {"a frame past the tenth", 0, 0, {10, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scoring::Sheet s = scoring::emptySheet();
        // The counters are set by hand, which reaches each limit without bowling a whole game.
        s.throwNumber = c.throwNumber;
        s.throwNumForString = c.cell;
        const scoring::Sheet before = s;
        EXPECT_EQ(scoring::recordBall(s, c.ball.frame, c.ball.shot, c.ball.rackDown), Ball::Refused);
        EXPECT_EQ(s.shots, before.shots);
        EXPECT_EQ(s.cells, before.cells);
        EXPECT_EQ(s.throwNumber, before.throwNumber);
    }
}

TEST(Sheet, AFrameIsScoredOnceItsBonusBallsAreIn) {
    struct Case {
        const char* name;
        std::vector<Recorded> balls;
        // For an open frame this is the pins of both balls together: 6 and then 8 down gives 8,
        // not 14.
        int openPins;
        bool scored;
        // -1 stands for a frame not scored yet.
        int total;    // frame 1's total after the step
        // An index into the throws: a scored strike moves it on by one, a spare or an open frame
        // by two, and a frame that waits leaves it at 0.
        int nextShot; // first ball of the next frame to score
    };
    // The strike's total is 10 + 10 + 7 = 27 and the spare's 10 + 3 = 13.
    const Case cases[] = {
        {"a strike waits for two balls", {{0, 0, 10}, {1, 0, 10}}, 0, false, -1, 0},
        {"a strike with two balls", {{0, 0, 10}, {1, 0, 10}, {2, 0, 7}}, 7, true, 27, 1},
        {"a spare waits for one ball", {{0, 0, 6}, {0, 1, 10}}, 10, false, -1, 0},
        {"a spare with one ball", {{0, 0, 6}, {0, 1, 10}, {1, 0, 3}}, 3, true, 13, 2},
        {"an open frame is its pins", {{0, 0, 6}, {0, 1, 8}}, 8, true, 8, 2},
        {"an unknown frame waits", {{0, 0, 6}}, 6, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scoring::Sheet s = sheetAfter(c.balls);
        EXPECT_EQ(scoring::scoreNextFrame(s, c.openPins), c.scored);
        EXPECT_EQ(s.totals[0], c.total);
        // One call scores one frame at most, so the next frame is 1 even when more balls are
        // already on the sheet.
        EXPECT_EQ(s.nextFrameToCalculate, c.scored ? 1 : 0);
        EXPECT_EQ(s.nextFrameToCalculateShotNum, c.nextShot);
    }
}

TEST(Sheet, TotalsRunOnAndAFullyScoredSheetIsLeftAlone) {
    scoring::Sheet s = sheetAfter({{0, 0, 3}, {0, 1, 10}, {1, 0, 5}});
    ASSERT_TRUE(scoring::scoreNextFrame(s, 5)); // the spare: 10 + 5
    // 9 down after 5 makes this ball worth 4 and the frame 9, so the running total goes from 15 to
    // 24.
    scoring::recordBall(s, 1, 1, 9);
    ASSERT_TRUE(scoring::scoreNextFrame(s, 9)); // the open frame on top
    EXPECT_EQ(s.totals[0], 15);
    EXPECT_EQ(s.totals[1], 24);
    EXPECT_EQ(finalScore(s.totals), 24);
    // Stands in for a finished game: with the next frame past the last one, the call must return
    // false and leave the totals as they are.
    s.nextFrameToCalculate = scoring::kFrames;
    const scoring::Sheet done = s;
    EXPECT_FALSE(scoring::scoreNextFrame(s, 9));
    EXPECT_EQ(s.totals, done.totals);
}

TEST(Sheet, TheScoreOfASheetIsItsLastScoredTotal) {
    // With no frame scored the result is 0, not the -1 that fills the totals.
    EXPECT_EQ(finalScore(scoring::emptySheet().totals), 0);
    // The totals already run on from frame to frame, so the last scored one is taken, not their
    // sum: 18, not 27.
    EXPECT_EQ(finalScore({9, 18, -1, -1, -1, -1, -1, -1, -1, -1}), 18);
    // A full sheet has no -1 to mark the end, so the tenth total itself must be found.
    EXPECT_EQ(finalScore({30, 60, 90, 120, 150, 180, 210, 240, 270, 300}), 300);
}

} // namespace
