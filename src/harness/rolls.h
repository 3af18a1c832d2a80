// --rolls: a one-player game whose balls knock down exactly the given pin counts, recorded
// through the game's own path (each fall reported to fallTriggerOnExit, each ball resolved by
// resetBall) with the physics standing still; prints the sheet as one JSON line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pv {
class Engine;
}

namespace pvgame {

// Whitespace- or comma-separated counts; an error text names the offending entry.
bool parseRolls(const std::string& text, std::vector<int>& balls, std::string& error);

// Exit code: 0 with the sheet on out; 2 for a sequence that cannot happen (message on err);
// 1 when the game scene cannot be loaded.
int runRolls(pv::Engine& engine, const std::string& text, std::ostream& out, std::ostream& err);

} // namespace pvgame
