// --autoplay practice:LEAVE: the bot bowls one ball at the leave per attempt, through the
// practice mode of the game; one JSON line with the conversion rate at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace pv {
class Engine;
}

namespace pvgame {

inline constexpr std::string_view kPracticePrefix = "practice:";

bool isPracticeRun(const std::string& mode);
// The leave of "practice:7-10"; nothing when the text after the prefix is no leave.
std::optional<uint16_t> practiceLeaveOf(const std::string& mode);

// Exit code: 0, or 1 when the scene cannot load or an attempt does not end.
int runPracticeAutoplay(pv::Engine& engine, const std::string& mode, int attempts, uint32_t seed,
                        std::ostream& out, std::ostream& err);

} // namespace pvgame
