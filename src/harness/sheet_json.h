// One JSON line describing the score sheets of the current game (the command-line output).
#pragma once

#include <string>
#include <vector>

class mainScript;

namespace pvgame {

// Extra per-player figures of an autoplay game.
struct GameFigures {
    std::vector<int> gutters;
    double simSeconds = 0;
    double wallSeconds = 0;
};

// {"mode":..,"players":..,"names":[..],"cells":[[21 strings]..],"totals":[[10 numbers]..],
//  "scores":[..],"complete":..} plus strikes, spares, gutters, sim_seconds and wall_seconds when
// figures are given.
std::string sheetJson(const mainScript& game, const std::string& mode, const GameFigures* figures = nullptr);

// A JSON string literal (UTF-8 passes through; quotes, backslashes and controls are escaped).
std::string jsonString(const std::string& s);

} // namespace pvgame
