// The match around the sheets: whose ball it is, what a ball does to the rack and the sheet, and
// when the game is over and who won. Plain data and plain functions, with no node, no sound and
// no scene; the controller copies its fields into a Match, runs a rule and copies them back
// (match/mainScript_pins.cpp, scoring/mainScript_scoring.cpp).
#pragma once

#include "scoring/sheet.h"

#include <array>

namespace match {

constexpr int kMaxPlayers = 4;

struct Match {
    std::array<scoring::Sheet, kMaxPlayers> sheets;
    int playerCount = 1;
    int currentTurn = 0;     // who bowls (0..playerCount-1)
    int curFrame = 0;        // 0..9
    int curShot = 0;         // 0 first ball on the rack, 1 second
    int totalFallenPins = 0; // pins down on the rack
    int framesNeeded = 10;   // frames every sheet needs scored to end the game (1 in the test mode)
    bool bGameComplete = false;
    int passNPlayWinner = 0; // of two or more players: the last one with the best score
};

// A match of playerCount players before the first ball.
Match newMatch(int playerCount, int framesNeeded = 10);

// playerCount kept to 1..4.
int clampPlayers(int playerCount);

// The scoring step of the bowler's sheet (at most one frame), then the end of the game. ran is
// false when there was nothing to look at (no bowler, the sheet fully scored); ended is true when
// this step ended the game.
struct Step {
    bool ran = false;
    bool ended = false;
};
Step calculateFrameScores(Match& m);

// A rack is done: the scoring step, a second one when the frame was open (an open frame also
// lets an earlier strike or spare be scored), and a fresh rack for the first ball.
Step scoreRack(Match& m);

// One ball of totalFallenPins (the rack's pins down after it) recorded on the bowler's sheet and
// scored. rackReset: the pins are set up again; otherwise, after a first ball, the standing pins
// stay for the second.
struct BallResult {
    scoring::Ball ball = scoring::Ball::Refused;
    bool rackReset = false;
    Step scoring; // ran: some step ran; ended: the ball ended the game
};
BallResult resolveBall(Match& m);

// After a ball: a partial rack stays with its bowler; in the tenth frame a bowler keeps the lane
// until the frame is scored (the bonus balls); after the last bowler the next frame begins.
void switchTurn(Match& m);

// Every player has framesNeeded frames scored.
bool gameOver(const Match& m);

// The last of the players with the best final score.
int winner(const Match& m);

} // namespace match
