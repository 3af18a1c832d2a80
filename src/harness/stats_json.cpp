/*
 * Writes the ball log's figures as one JSON object with an entry per player name. statsJson asks
 * the log for the names, fetches each name's rows and lets records::playerFigures compute from
 * them; the helpers here just format the result. A log without names gives an empty players array.
 */
#include "harness/stats_json.h"

#include "harness/sheet_json.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"

#include <cstdio>

namespace pvgame {

namespace {
std::string number(double v) {
    // A negative value marks a figure that does not exist; null keeps it apart from a real rate of
    // 0.
    if (v < 0) return "null";
    char text[32];
    // Keeps four significant digits: two thirds comes out as 0.6667.
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// count names the field for the tries, which lets leaves met in play and practice attempts share
// one layout.
std::string leaves(const std::vector<records::LeaveFigure>& list, const char* count) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const records::LeaveFigure& l = list[i];
        out += (i ? ",{" : "{") + std::string("\"leave\":") + jsonString(records::leaveName(l.leave)) +
               ",\"" + count + "\":" + std::to_string(l.rate.tries) +
               ",\"converted\":" + std::to_string(l.rate.made) + ",\"rate\":" + number(l.rate.value()) + "}";
    }
    return out + "]";
}
} // namespace

std::string statsJson(const records::BallLog& log) {
    std::string out = "{\"players\":[";
    const std::vector<std::string> names = log.players();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::vector<records::BallRow> rows = log.rows(names[i]);
        const records::PlayerFigures f = records::playerFigures(rows, names[i]);
        out += i ? ",{" : "{";
        out += "\"name\":" + jsonString(names[i]) + ",\"balls\":" + std::to_string(rows.size());
        out += ",\"first_ball_average\":" + number(f.firstBallAverage());
        out += ",\"strike_rate\":" + number(f.strikes.value());
        out += ",\"spare_conversion\":" + number(f.spares.value());
        out += ",\"single_pin_conversion\":" + number(f.singlePin.value());
        out += ",\"split_conversion\":" + number(f.splits.value());
        out += ",\"leaves\":" + leaves(f.leaves, "met");
        out += ",\"practice\":" + leaves(f.practice, "attempts") + "}";
    }
    return out + "]}";
}

} // namespace pvgame
