// The computer's three strengths. Club is the computer as it always played; Beginner and Pro
// change only how it throws (where it stands, how far it strays, how fast it rolls), never the
// pins or the scoring.
#pragma once

#include "platform/base/math.h"

#include <array>
#include <optional>
#include <string_view>

namespace pv {
class Random;
}

enum class CpuLevel { Beginner = 0, Club = 1, Pro = 2 };

inline constexpr CpuLevel kDefaultCpuLevel = CpuLevel::Club;

// "beginner", "club", "pro": the command line's names, also the catalogue's key stems.
std::string_view cpuLevelName(CpuLevel level);
std::optional<CpuLevel> parseCpuLevel(std::string_view name);
// A stored value that is no level reads as the default.
CpuLevel cpuLevelFromInt(int stored);

// One computer ball: where the ball is placed across the lane, then its velocity.
struct CpuThrow {
    float startX = 0;
    pv::Vec3 velocity{0};
    bool velocityChosen = false; // else drawn when the ball rolls
};

// What the computer sees of the lane: the pins still standing (fallen[i] != 0 is down) and
// where each pin stands, the ball's distance to the head pin, and its sideways limit.
struct CpuLane {
    std::array<int, 10> fallen{};
    std::array<pv::Vec3, 10> pinPos{};
    bool fullRack = true;
    float distanceToPins = 60;
    float offsetLimit = 4.5f;
};

// Club draws exactly as the computer always drew, and when it drew: the place when the ball is
// placed (a full rack anywhere near the middle, a second ball at the first standing pin), the
// drift and the speed when it rolls (computer::club in match/tuning.h). The other levels plan
// the whole throw at the placement.
CpuThrow placeCpuBall(CpuLevel level, const CpuLane& lane, pv::Random& random);
pv::Vec3 rollCpuBall(const CpuThrow& planned, pv::Random& random);
