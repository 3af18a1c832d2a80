// --stats-json: the ball log's figures per player name, the same the page of leaves shows.
#pragma once

#include <string>

namespace records {
class BallLog;
}

namespace pvgame {

// One JSON object: {"players":[{"name", "balls", "first_ball_average", "strike_rate",
// "spare_conversion", "single_pin_conversion", "split_conversion", "leaves":[...],
// "practice":[...]}]}. A rate is a fraction of 1, or null with no tries; each leave is
// {"leave","met","converted","rate"} (practice: "attempts" for "met").
std::string statsJson(const records::BallLog& log);

} // namespace pvgame
