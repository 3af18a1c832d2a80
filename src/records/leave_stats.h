// Leaves and the figures that come from the ball log: plain functions over plain rows.
//
// A pin mask has bit i for pin i + 1 (the head pin is bit 0, the 10 pin bit 9). A leave is
// written as its pin numbers in order joined by '-' ("3-6-10").
#pragma once

#include "records/ball_log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

inline constexpr uint16_t kFullRack = 0x3ff;

// "7-10" to its mask; nothing for a text that is no leave (no pins, a pin outside 1-10, a pin
// twice, a stray character).
std::optional<uint16_t> parseLeave(std::string_view text);
std::string leaveName(uint16_t mask);
int pinCount(uint16_t mask);
// The head pin is down and what stands is in two or more groups of touching pins.
bool isSplit(uint16_t mask);

// The common leaves a player practises, in the order the practice screen lists them.
const std::vector<uint16_t>& commonLeaves();

struct Rate {
    int tries = 0;
    int made = 0;
    // made / tries, or -1 when there were no tries.
    double value() const { return tries ? static_cast<double>(made) / tries : -1.0; }
};

struct LeaveFigure {
    uint16_t leave = 0;
    Rate rate;
};

struct PlayerFigures {
    std::string name;
    int firstBalls = 0;    // balls at a full rack, in games
    int firstBallPins = 0; // what they knocked down
    Rate strikes, spares, singlePin, splits;
    // The leaves met most in games (most first, at most kTopLeaves), and every leave practised.
    std::vector<LeaveFigure> leaves, practice;
    double firstBallAverage() const {
        return firstBalls ? static_cast<double>(firstBallPins) / firstBalls : -1.0;
    }
};

inline constexpr size_t kTopLeaves = 8;

// One bowler's figures from their rows (other bowlers' rows are skipped; the computer's rows
// are its own, under its name, only with computer set). Practice rows count only towards the
// practice figures.
PlayerFigures playerFigures(const std::vector<BallRow>& rows, std::string_view player, bool computer = false);

} // namespace records
