/*
 * Plays a list of pin counts as a one-player game and prints the resulting score sheet. parseRolls
 * checks that the entries are whole numbers; runRolls then feeds them ball by ball to the loaded
 * scene. It checks each count against the game's state at that moment, because what is possible
 * depends on the balls before it. An impossible count ends the run with no sheet printed.
 */
#include "harness/rolls.h"

#include "harness/sheet_json.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "startup/match_setup.h"

#include <charconv>

namespace pvgame {

bool parseRolls(const std::string& text, std::vector<int>& balls, std::string& error) {
    balls.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == ',') {
            ++i;
            continue;
        }
        size_t end = text.find_first_of(" \t\n,", i);
        if (end == std::string::npos) end = text.size();
        const std::string token = text.substr(i, end - i);
        int value = 0;
        // The whole token must be consumed: "7x" stops at the x and fails. "-1" and "12" do parse
        // here and are refused later by runRolls.
        auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (ec != std::errc() || p != token.data() + token.size()) {
            error = "ball " + std::to_string(balls.size() + 1) + ": '" + token +
                    "' is not a pin count (a whole number from 0 to 10)";
            return false;
        }
        balls.push_back(value);
        i = end;
    }
    return true;
}

int runRolls(pv::Engine& engine, const std::string& text, std::ostream& out, std::ostream& err) {
    std::vector<int> balls;
    std::string error;
    if (!parseRolls(text, balls, error)) {
        err << "pinvale3d: --rolls: " << error << "\n";
        return 2;
    }
    mainScript* game = loadGameScene(engine, error);
    if (!game) {
        err << "pinvale3d: --rolls: " << error << "\n";
        return 1;
    }
    game->showHelpScreen = false;
    startMatch(*game, MatchKind{mainScript::NORMAL, 1, "single"});
    // No physics: the counts alone decide the balls, so nothing may topple in between.
    engine.time().timeScale = 0;

    for (size_t k = 0; k < balls.size(); ++k) {
        const int pins = balls[k];
        const std::string where = "ball " + std::to_string(k + 1) + " (" + std::to_string(pins) + ")";
        if (game->bGameComplete) {
            err << "pinvale3d: --rolls: " << where << ": the game is already complete after " << k
                << " balls\n";
            return 2;
        }
        // Has to come before the comparison with standing, which a negative count would pass.
        if (pins < 0 || pins > 10) {
            err << "pinvale3d: --rolls: " << where << ": a ball knocks down 0 to 10 pins\n";
            return 2;
        }
        // With totalFallenPins at 7, three pins stand, so a count of 4 is refused.
        const int standing = 10 - game->totalFallenPins;
        if (pins > standing) {
            err << "pinvale3d: --rolls: " << where << ": only " << standing << " pins are standing in frame "
                << game->curFrame + 1 << " (the two balls of a rack knock down at most 10)\n";
            return 2;
        }
        // Reports the lowest-indexed pins whose fallenArray entry is still 0 until the count is
        // used up. A count of 0 reports none, and resetBall still resolves the ball.
        for (int i = 0, left = pins; i < 10 && left > 0; ++i)
            if (game->fallenArray[static_cast<size_t>(i)] == 0) {
                game->fallTriggerOnExit(i);
                --left;
            }
        game->resetBall();
        engine.frame(pv::kHeadlessFrameStep);
    }
    out << sheetJson(*game, "single") << "\n";
    return 0;
}

} // namespace pvgame
