#include "match/cpu_level.h"

#include "match/tuning.h"
#include "platform/core/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr std::array<std::string_view, 3> kNames{"beginner", "club", "pro"};

// Roughly normal, from three uniform draws of the shared generator (a seed repeats a game):
// their sum is centred on its mean, 1.5.
float spread(pv::Random& random, float sigma) {
    constexpr float kMeanOfThree = 1.5f;
    const float sum = random.value() + random.value() + random.value();
    return (sum - kMeanOfThree) * 2.0f * sigma;
}

int firstStanding(const CpuLane& lane) {
    for (size_t i = 0; i < lane.fallen.size(); ++i)
        if (lane.fallen[i] == 0) return static_cast<int>(i);
    return -1;
}

// The middle of the front of what stands: the nearest standing pins, a row deep.
float frontOfLeave(const CpuLane& lane) {
    float frontZ = std::numeric_limits<float>::max();
    for (size_t i = 0; i < lane.fallen.size(); ++i)
        if (lane.fallen[i] == 0) frontZ = std::min(frontZ, lane.pinPos[i].z);
    float sum = 0;
    int n = 0;
    for (size_t i = 0; i < lane.fallen.size(); ++i)
        if (lane.fallen[i] == 0 && lane.pinPos[i].z < frontZ + computer::kLeaveRowDepth) {
            sum += lane.pinPos[i].x;
            ++n;
        }
    return n ? sum / static_cast<float>(n) : 0.0f;
}

// The computer of old: a full rack from anywhere near the middle, a second ball from the
// first standing pin, rolled with a random drift and speed.
CpuThrow clubThrow(const CpuLane& lane, pv::Random& random) {
    CpuThrow t;
    const int standing = lane.fullRack ? -1 : firstStanding(lane);
    t.startX = standing >= 0 ? lane.pinPos[static_cast<size_t>(standing)].x
                             : random.range(-computer::club::kStartSpread, computer::club::kStartSpread);
    return t;
}

// A steady bowler: picks the spot (the pocket, or the front of the leave), rolls fast and
// strays little from it.
CpuThrow proThrow(const CpuLane& lane, pv::Random& random) {
    namespace pro = computer::pro;
    CpuThrow t;
    const float side = random.value() < 0.5f ? -1.0f : 1.0f;
    const bool rack = lane.fullRack || firstStanding(lane) < 0 ||
                      std::all_of(lane.fallen.begin(), lane.fallen.end(), [](int f) { return f == 0; });
    const float target = rack ? side * computer::kPocketX + spread(random, pro::kRackSigma)
                              : frontOfLeave(lane) + spread(random, pro::kLeaveSigma);
    const float speed = static_cast<float>(random.range(pro::kSpeedFrom, pro::kSpeedTo));
    const float drift = random.range(-pro::kDrift, pro::kDrift);
    const float seconds = lane.distanceToPins / speed;
    t.startX = std::clamp(target - drift * seconds, -lane.offsetLimit, lane.offsetLimit);
    t.velocity = pv::Vec3(drift, 0, speed);
    t.velocityChosen = true;
    return t;
}

// A newcomer: stands anywhere, rolls slowly and drifts a lot, at the rack and at a leave.
CpuThrow beginnerThrow(const CpuLane& lane, pv::Random& random) {
    namespace beginner = computer::beginner;
    CpuThrow t;
    const int standing = lane.fullRack ? -1 : firstStanding(lane);
    const float aim = standing >= 0 ? lane.pinPos[static_cast<size_t>(standing)].x : 0.0f;
    t.startX = std::clamp(aim + random.range(-beginner::kStartSpread, beginner::kStartSpread),
                          -lane.offsetLimit, lane.offsetLimit);
    const float sideways = random.range(-beginner::kDrift, beginner::kDrift);
    const int speed = random.range(beginner::kSpeedFrom, beginner::kSpeedTo);
    t.velocity = pv::Vec3(sideways, 0, static_cast<float>(speed));
    t.velocityChosen = true;
    return t;
}
} // namespace

std::string_view cpuLevelName(CpuLevel level) {
    return kNames[static_cast<size_t>(level)];
}

std::optional<CpuLevel> parseCpuLevel(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<CpuLevel>(i);
    return std::nullopt;
}

CpuLevel cpuLevelFromInt(int stored) {
    return stored >= 0 && stored < static_cast<int>(kNames.size()) ? static_cast<CpuLevel>(stored)
                                                                   : kDefaultCpuLevel;
}

CpuThrow placeCpuBall(CpuLevel level, const CpuLane& lane, pv::Random& random) {
    switch (level) {
    case CpuLevel::Beginner:
        return beginnerThrow(lane, random);
    case CpuLevel::Pro:
        return proThrow(lane, random);
    case CpuLevel::Club:
        break;
    }
    return clubThrow(lane, random);
}

pv::Vec3 rollCpuBall(const CpuThrow& planned, pv::Random& random) {
    if (planned.velocityChosen) return planned.velocity;
    const float sideways = random.range(-computer::club::kDrift, computer::club::kDrift);
    const int speed = random.range(computer::club::kSpeedFrom, computer::club::kSpeedTo);
    return pv::Vec3(sideways, 0, static_cast<float>(speed));
}
