// --autoplay: whole games with real physics at 1/60 s frames, the bot bowling every human slot
// and the computer its own; one JSON line per finished game and a summary of the bot's figures
// on the error stream.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace pv {
class Engine;
}

namespace pvgame {

struct AutoplayResult {
    int exitCode = 0;
    int games = 0;
    double simSeconds = 0, wallSeconds = 0;
    int firstBalls = 0, firstBallPins = 0, pocketBalls = 0, pocketStrikes = 0;
    // The bot's spread at the rack (root mean square miss of its first balls), hook and steered.
    float aimSpread[2] = {0, 0};
    long long scoreSum = 0; // tenth-frame totals of the human slots
    int humanSheets = 0;
};

// mode: single, vs-cpu or pass:N. Exit code 2 for a bad mode, 1 when a game cannot finish.
AutoplayResult runAutoplay(pv::Engine& engine, const std::string& mode, int games, uint32_t seed,
                           std::ostream& out, std::ostream& err);

} // namespace pvgame
