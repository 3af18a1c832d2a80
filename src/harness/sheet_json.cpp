/*
 * Builds the one-line JSON account of a game's score sheet, and supplies the string escaping that
 * the other JSON writers here use. sheetJson reads the game without changing it and assembles its
 * arrays through list, one element per player; cells and totals nest a second list inside. The
 * autoplay figures are appended only when the caller passes them.
 */
#include "harness/sheet_json.h"

#include "match/mainScript.h"
#include "platform/ui/catalogue.h"

#include <cstdio>

namespace pvgame {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    // As unsigned char, UTF-8 bytes from 0x80 up stay positive. Where char is signed they would be
    // negative, count as below 0x20 and be escaped.
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

namespace {
template <class F>
std::string list(int n, F item) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) {
        if (i) out += ",";
        out += item(static_cast<size_t>(i));
    }
    return out + "]";
}

// Counts the cells that equal mark exactly, so strikes and spares come from the written sheet and
// not from pin counts.
int countCells(const mainScript& game, size_t p, const char* mark) {
    int n = 0;
    for (const std::string& cell : game.eachShotScoreString[p])
        n += cell == mark;
    return n;
}
} // namespace

std::string sheetJson(const mainScript& game, const std::string& mode, const GameFigures* figures) {
    const int players = mainScript::playerCount;
    std::string line = "{\"mode\":" + jsonString(mode) + ",\"players\":" + std::to_string(players);
    line += ",\"names\":" + list(players, [&](size_t p) {
                return jsonString(game.gameMode == mainScript::VS_CPU && p == 1
                                      ? pv::tr(game.engine(), "player.cpu")
                                      : mainScript::playerNames[p]);
            });
    line += ",\"cells\":" + list(players, [&](size_t p) {
                return list(scoring::kBalls,
                            [&](size_t i) { return jsonString(game.eachShotScoreString[p][i]); });
            });
    line += ",\"totals\":" + list(players, [&](size_t p) {
                return list(scoring::kFrames,
                            [&](size_t i) { return std::to_string(game.runningTotalScoreArray[p][i]); });
            });
    // The score is the running total of the last frame, the same number that ends the player's
    // totals.
    line += ",\"scores\":" + list(players, [&](size_t p) {
                return std::to_string(game.runningTotalScoreArray[p][scoring::kFrames - 1]);
            });
    line += std::string(",\"complete\":") + (game.bGameComplete ? "true" : "false");
    if (figures) {
        line += ",\"strikes\":" +
                list(players, [&](size_t p) { return std::to_string(countCells(game, p, "X")); });
        line += ",\"spares\":" +
                list(players, [&](size_t p) { return std::to_string(countCells(game, p, "/")); });
        line += ",\"gutters\":" + list(players, [&](size_t p) {
                    // A gutters list shorter than the player count yields 0 instead of a read past
                    // its end.
                    return std::to_string(p < figures->gutters.size() ? figures->gutters[p] : 0);
                });
        char buf[64];
        std::snprintf(buf, sizeof buf, ",\"sim_seconds\":%.3f,\"wall_seconds\":%.3f", figures->simSeconds,
                      figures->wallSeconds);
        line += buf;
    }
    return line + "}";
}

} // namespace pvgame
