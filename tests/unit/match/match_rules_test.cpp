// The match around the sheets, the rules alone: whole games for one to four players (sheets and
// the order of bowlers), totals appearing ball by ball, the tenth frame's bonus balls, the test
// mode's early end and the winner.
#include "scoring/final_score.h"
#include "support/rules_lane.h"
#include "support/sheet_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pvtest::Cells;
using pvtest::kUnscored;
using pvtest::RulesLane;
using pvtest::SheetCase;
using pvtest::Totals;

// Compares cells and totals only; marks and shots are left to the tests that need them. The 21
// cells are two for each of nine frames and three for the tenth. The checks do not stop at a
// mismatch, so one run shows all the wrong cells of a sheet.
void expectSheet(const RulesLane& lane, int player, const SheetCase& c) {
    const scoring::Sheet& s = lane.sheet(player);
    for (size_t i = 0; i < 21; ++i)
        EXPECT_EQ(s.cells[i], c.cells[i]) << c.name << ", player " << player << ", cell " << i;
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(s.totals[i], c.totals[i]) << c.name << ", player " << player << ", frame " << i;
}

TEST(MatchRules, OnePlayerGamesEndWithTheirSheets) {
    for (const SheetCase& c : pvtest::sheetCases()) {
        RulesLane lane;
        for (int pins : c.balls) {
            // Checked before each ball, so a game that ends early fails at the ball where it
            // happened, and the checks after the loop catch one that ends late.
            ASSERT_FALSE(lane.m.bGameComplete) << c.name;
            EXPECT_EQ(lane.m.currentTurn, 0) << c.name;
            lane.bowl(pins);
        }
        expectSheet(lane, 0, c);
        EXPECT_TRUE(lane.m.bGameComplete) << c.name;
        EXPECT_TRUE(lane.last.scoring.ended) << c.name << ": the last ball ends the game";
        // One past the last frame index, 9, so no frame is still waiting for its total.
        EXPECT_EQ(lane.sheet(0).nextFrameToCalculate, 10) << c.name;
    }
}

TEST(MatchRules, TwoToFourPlayersBowlInTurnFrameByFrame) {
    const auto& cases = pvtest::sheetCases();
    for (int players = 2; players <= 4; ++players) {
        RulesLane lane(players);
        std::vector<const SheetCase*> mine;
        std::vector<std::vector<std::vector<int>>> frames;
        for (int p = 0; p < players; ++p) {
            // Neighbouring players get neighbouring sheets, and the starting sheet moves with the
            // number of players: three players take cases 3, 4 and 5, wrapped by the table's size.
            // Only pointers are kept, into the table that cases refers to.
            mine.push_back(&cases[static_cast<size_t>(p + players) % cases.size()]);
            // The turn passes after a frame and not after a ball, so each player's balls are split
            // by frame before they are interleaved.
            frames.push_back(pvtest::framesOf(mine.back()->balls));
        }
        // Frame, then player, then ball is the order the rules must follow by themselves. Frame
        // and turn are compared before each ball, so the test never sets them.
        for (size_t f = 0; f < 10; ++f)
            for (int p = 0; p < players; ++p)
                for (int pins : frames[static_cast<size_t>(p)][f]) {
                    ASSERT_FALSE(lane.m.bGameComplete);
                    EXPECT_EQ(lane.m.curFrame, static_cast<int>(f));
                    EXPECT_EQ(lane.m.currentTurn, p) << players << " players, frame " << f + 1;
                    lane.bowl(pins);
                }
        for (int p = 0; p < players; ++p)
            expectSheet(lane, p, *mine[static_cast<size_t>(p)]);
        // Seats above the number of players can be read too, and must stay as blank as at the
        // start.
        for (int p = players; p < 4; ++p) {
            EXPECT_EQ(lane.sheet(p).totals, kUnscored);
            EXPECT_EQ(lane.sheet(p).cells, Cells{});
        }
        EXPECT_TRUE(lane.m.bGameComplete) << players << " players";
    }
}

TEST(MatchRules, TotalsAppearOnlyOnceTheirBonusBallsAreRecorded) {
    struct Step {
        int pins;
        Totals totals;
    };
    const int u = -1;
    // The running totals are 10 + 10 + 7 = 27, then 10 + 7 + 2 = 19 for 46, then 7 + 2 = 9 for 55,
    // and 6 + 4 + 3 = 13 for 68. One ball can fill two totals, as the 2 does.
    const std::vector<Step> steps = {
        {10, {u, u, u, u, u, u, u, u, u, u}}, // strike: waits for two balls
        {10, {u, u, u, u, u, u, u, u, u, u}},
        {7, {27, u, u, u, u, u, u, u, u, u}},   // the 7 scores the first strike
        {2, {27, 46, 55, u, u, u, u, u, u, u}}, // the 2 scores the second strike and the open frame
        {6, {27, 46, 55, u, u, u, u, u, u, u}},
        {4, {27, 46, 55, u, u, u, u, u, u, u}}, // a spare waits for the next ball
        {3, {27, 46, 55, 68, u, u, u, u, u, u}},
    };
    RulesLane lane;
    for (size_t i = 0; i < steps.size(); ++i) {
        lane.bowl(steps[i].pins);
        EXPECT_EQ(lane.sheet(0).totals, steps[i].totals) << "after ball " << i + 1;
    }
    // The final 3 plays two parts: it completes the spare of the fourth frame and opens the fifth.
    EXPECT_EQ(lane.sheet(0).marks[0], scoring::Strike);
    EXPECT_EQ(lane.sheet(0).marks[2], scoring::Open);
    EXPECT_EQ(lane.sheet(0).marks[3], scoring::Spare);
    EXPECT_EQ(lane.sheet(0).marks[4], scoring::Unknown); // the 3 alone decides nothing yet
}

TEST(MatchRules, WhatEachBallDoesToTheRack) {
    struct Case {
        const char* name;
        // Balls bowled to reach the situation; only the ball after them is judged.
        std::vector<int> before;
        int pins;
        scoring::Ball ball;
        bool rackReset;
        int shotAfter; // the next ball's shot on the rack
    };
    // In the last row a spare of 7 and 3 in the tenth has brought a new rack, so the bonus 5
    // counts as a first ball. Unlike an ordinary first ball it still resets the rack, because no
    // ball follows it.
    const Case cases[] = {
        {"a strike resets the rack", {}, 10, scoring::Ball::Strike, true, 0},
        {"a first ball leaves the standing pins", {}, 6, scoring::Ball::FirstOpen, false, 1},
        {"a spare resets the rack", {6}, 4, scoring::Ball::Spare, true, 0},
        {"an open frame resets the rack", {6}, 2, scoring::Ball::SecondOpen, true, 0},
        // Nine open frames, then a tenth of 3 and 4: the 3 is a first ball like any other.
        {"the tenth frame's first ball", std::vector<int>(18, 1), 3, scoring::Ball::FirstOpen, false, 1},
        {"the last bonus ball leaves a full rack",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 3},
         5,
         scoring::Ball::FirstOpen,
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesLane lane;
        for (int pins : c.before)
            lane.bowl(pins);
        lane.bowl(c.pins);
        EXPECT_EQ(lane.last.ball, c.ball);
        EXPECT_EQ(lane.last.rackReset, c.rackReset);
        EXPECT_EQ(lane.m.curShot, c.shotAfter);
        // The fallen pins have to be back at zero only after a reset; otherwise they belong to a
        // frame still being bowled.
        if (c.rackReset) {
            EXPECT_EQ(lane.m.totalFallenPins, 0);
        }
    }
}

TEST(MatchRules, TheTenthFrameKeepsItsBowlerUntilItIsScored) {
    RulesLane lane(2);
    // A strike ends its frame at once, so 2 players x 9 frames take 18 balls, and the first player
    // is up again.
    for (int i = 0; i < 18; ++i) // nine strikes each
        lane.bowl(10);
    ASSERT_EQ(lane.m.curFrame, 9);
    ASSERT_EQ(lane.m.currentTurn, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lane.m.currentTurn, 0) << "ball " << i + 1 << " of the first player's tenth";
        lane.bowl(10);
    }
    EXPECT_EQ(lane.m.currentTurn, 1);
    lane.bowl(3);
    lane.bowl(4);
    // The turn goes back to the first player, but the frame index stays at 9 and does not run on
    // to 10.
    EXPECT_EQ(lane.m.currentTurn, 0); // an open tenth has no bonus ball
    EXPECT_EQ(lane.m.curFrame, 9);
    EXPECT_TRUE(lane.m.bGameComplete);
    EXPECT_EQ(match::winner(lane.m), 0);
    EXPECT_EQ(finalScore(lane.sheet(0).totals), 300);
    EXPECT_EQ(finalScore(lane.sheet(1).totals), 257); // 7 x 30, then X X 3, X 3 4 and 3 4
}

TEST(MatchRules, TheTestModeEndsAfterOneScoredFrameAndTiesGoToTheLaterPlayer) {
    struct Case {
        const char* name;
        int players;
        std::vector<int> balls;
        // One final score per player, in seat order.
        std::vector<int> scores;
        int winner;
    };
    const Case cases[] = {
        {"open first frame", 1, {7, 2}, {9}, 0},
        {"strikes until the first is scored", 1, {10, 10, 7}, {27}, 0},
        {"gutter frame", 1, {0, 0}, {0}, 0},
        {"three players, two of them tied", 3, {7, 2, 9, 0, 3, 3}, {9, 9, 6}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With 1 as the second argument the game ends once each player has one scored frame. Two
        // strikes alone are not enough: the first frame needs 10 + 10 + 7 = 27, so the third ball
        // ends it.
        RulesLane lane(c.players, 1);
        for (size_t i = 0; i < c.balls.size(); ++i) {
            ASSERT_FALSE(lane.m.bGameComplete) << "before ball " << i + 1;
            lane.bowl(c.balls[i]);
        }
        EXPECT_TRUE(lane.m.bGameComplete);
        // The tenth frame never gets a total here, so the final score has to come from an earlier
        // frame.
        EXPECT_EQ(lane.sheet(0).totals[9], -1);
        for (int p = 0; p < c.players; ++p)
            EXPECT_EQ(finalScore(lane.sheet(p).totals), c.scores[static_cast<size_t>(p)]) << "player " << p;
        // The winner is compared only with two or more players; the 0 in the single-player rows is
        // not read. With 9, 9 and 6 the tie goes to index 1.
        if (c.players >= 2) {
            EXPECT_EQ(lane.m.passNPlayWinner, c.winner);
        }
    }
}

TEST(MatchRules, ABallOnAFullSheetIsRefusedAndScoresNothing) {
    RulesLane lane;
    for (int i = 0; i < 12; ++i)
        lane.bowl(10);
    ASSERT_TRUE(lane.m.bGameComplete);
    // A copy, taken before the extra ball, to compare the sheet with afterwards.
    const scoring::Sheet before = lane.sheet(0);
    // Puts the match back in a tenth frame with no pins down, so that the full sheet is what
    // stands in the way of the ball.
    lane.m.totalFallenPins = 0;
    lane.m.curFrame = 9;
    lane.bowl(10);
    EXPECT_EQ(lane.last.ball, scoring::Ball::Refused);
    EXPECT_FALSE(lane.last.scoring.ran);
    EXPECT_EQ(lane.sheet(0).shots, before.shots);
    EXPECT_EQ(lane.sheet(0).totals, before.totals);
}

} // namespace
