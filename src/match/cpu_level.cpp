#include "match/cpu_level.h"

#include "platform/core/random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::array<std::string_view, 3> kNames{"beginner", "club", "pro"};

// Where a full rack strikes most often: between the head pin and the 3 (or the 2).
constexpr float kPocketX = 0.65f;

// Roughly normal, from three uniform draws of the shared generator (a seed repeats a game).
float spread(pv::Random& random, float sigma) {
    const float sum = random.value() + random.value() + random.value();
    return (sum - 1.5f) * 2.0f * sigma;
}

int firstStanding(const CpuLane& lane) {
    for (size_t i = 0; i < 10; ++i)
        if (lane.fallen[i] == 0) return static_cast<int>(i);
    return -1;
}

// The middle of the front of what stands: the nearest standing pins, a row deep.
float frontOfLeave(const CpuLane& lane) {
    float frontZ = 1e9f;
    for (size_t i = 0; i < 10; ++i)
        if (lane.fallen[i] == 0) frontZ = std::min(frontZ, lane.pinPos[i].z);
    float sum = 0;
    int n = 0;
    for (size_t i = 0; i < 10; ++i)
        if (lane.fallen[i] == 0 && lane.pinPos[i].z < frontZ + 3.0f) {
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
    t.startX = standing >= 0 ? lane.pinPos[static_cast<size_t>(standing)].x : random.range(-1.0f, 1.0f);
    return t;
}

// A steady bowler: picks the spot (the pocket, or the front of the leave), rolls fast and
// strays little from it.
CpuThrow proThrow(const CpuLane& lane, pv::Random& random) {
    CpuThrow t;
    const float side = random.value() < 0.5f ? -1.0f : 1.0f;
    const bool rack = lane.fullRack || firstStanding(lane) < 0 ||
                      std::count(lane.fallen.begin(), lane.fallen.end(), 0) == 10;
    const float target =
        rack ? side * kPocketX + spread(random, 0.17f) : frontOfLeave(lane) + spread(random, 0.12f);
    const float speed = static_cast<float>(random.range(60, 70));
    const float drift = random.range(-0.25f, 0.25f);
    const float seconds = lane.distanceToPins / speed;
    t.startX = std::clamp(target - drift * seconds, -lane.offsetLimit, lane.offsetLimit);
    t.velocity = pv::Vec3(drift, 0, speed);
    t.velocityChosen = true;
    return t;
}

// A newcomer: stands anywhere, rolls slowly and drifts a lot, at the rack and at a leave.
CpuThrow beginnerThrow(const CpuLane& lane, pv::Random& random) {
    CpuThrow t;
    const int standing = lane.fullRack ? -1 : firstStanding(lane);
    const float aim = standing >= 0 ? lane.pinPos[static_cast<size_t>(standing)].x : 0.0f;
    t.startX = std::clamp(aim + random.range(-2.6f, 2.6f), -lane.offsetLimit, lane.offsetLimit);
    const float sideways = random.range(-1.3f, 1.3f);
    const int speed = random.range(38, 56);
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
    const float sideways = random.range(-0.6f, 0.6f);
    const int speed = random.range(50, 70);
    return pv::Vec3(sideways, 0, static_cast<float>(speed));
}
