// One player's score sheet and the rules that fill it, ball by ball: plain data and plain
// functions, with no node, no sound and no scene, so they can be read and tested alone. The
// controller keeps the same values in its per-player arrays (eachShotScoreArray, ...) and runs
// these rules on a copy (match/mainScript_scoring.cpp).
#pragma once

#include <array>
#include <string>

namespace scoring {

constexpr int kBalls = 21; // two balls in each of nine frames, three in the tenth
constexpr int kFrames = 10;

// How a frame's rack went down (strikeSpareArray): not known yet, open, strike, spare.
enum Mark : int { Unknown = -1, Open = 0, Strike = 1, Spare = 2 };

struct Sheet {
    std::array<int, kBalls> shots;         // pins of each ball (eachShotScoreArray), -1 not bowled
    std::array<std::string, kBalls> cells; // what the card shows: "X", "-", "/", a count or ""
    std::array<int, kFrames> totals;       // running totals (runningTotalScoreArray), -1 unscored
    std::array<int, kFrames> marks;        // a Mark per frame (strikeSpareArray)
    int throwNumber = 0;                   // index of the next ball in shots
    int throwNumForString = 0;             // index of the next cell
    int nextFrameToCalculate = 0;          // the oldest unscored frame (10: all scored)
    int nextFrameToCalculateShotNum = 0;   // index of that frame's first ball
    int lastTurkeyHappened = 0;            // ball index from which a new turkey may count
};

// A sheet before its first ball.
Sheet emptySheet();

// What recording a ball did.
enum class Ball {
    Refused,    // no room left on the sheet: nothing recorded
    Strike,     // all ten on the first ball of a rack
    Spare,      // the rest of the rack on its second ball
    SecondOpen, // a second ball that leaves pins
    FirstOpen,  // a first ball that leaves pins: the same rack gets a second ball
};

// Records a ball in frame (0..9). shot is 0 for the first ball on a rack, 1 for the second;
// rackDown is how many of the rack's pins are down after this ball (both balls together).
Ball recordBall(Sheet& sheet, int frame, int shot, int rackDown);

// Scores the oldest unscored frame once the balls its total needs are on the sheet; openPins is
// an open frame's count (the rack's pins down). Scores at most one frame; true when it did.
bool scoreNextFrame(Sheet& sheet, int openPins);

} // namespace scoring
