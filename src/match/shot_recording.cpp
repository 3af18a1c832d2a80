/*
 * Turns a recorded ball into the figures shown over a replay, and keeps the last and best balls of
 * a game. The analysis finds the step where the ball met the rack, then derives speed, board and
 * angle from the two steps before it. The library holds finished recordings as shared read-only
 * objects, so one recording can fill both places.
 */
#include "match/shot_recording.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kMetresPerInch = 0.0254f;
constexpr float kInchesPerSecondPerMph = 17.6f; // 63360 in a mile / 3600 s
} // namespace

// Counts capacity rather than size, so room reserved but not yet used is included.
size_t ShotRecording::bytes() const {
    return sizeof(*this) + steps.capacity() * sizeof(ShotStep) + fallOrder.capacity() * sizeof(int);
}

void ShotRecording::clear() {
    *this = ShotRecording{};
}

// The middle, x = 0, gives 19.5 board widths from the right edge, hence board 20. At x = -5.5 the
// sum gives 40, which the clamp brings back to 39.
int boardAt(float x) {
    const float boardWidth = 2.0f * lane::kHalfWidth / static_cast<float>(lane::kBoards);
    const int board = static_cast<int>(std::floor((lane::kHalfWidth - x) / boardWidth)) + 1;
    return std::clamp(board, 1, lane::kBoards);
}

ShotFacts analyseShot(const ShotRecording& shot, float headPinZ) {
    ShotFacts facts;
    for (int pin : shot.fallOrder)
        facts.fallOrder.push_back(pin + 1);
    if (shot.firstPin >= 0 && shot.firstPin <= 9) facts.firstPin = shot.firstPin + 1;

    const int n = static_cast<int>(shot.steps.size());
    int meet = -1;
    if (shot.firstContactStep >= 0 && shot.firstContactStep < n) {
        meet = shot.firstContactStep;
    } else {
        for (int i = 0; i < n && meet < 0; ++i)
            if (shot.steps[static_cast<size_t>(i)].ball.position.z >= headPinZ) meet = i;
    }
    // The ball must have travelled two steps to give a velocity before it met the rack.
    if (meet < 2) return facts;
    // Both poses precede the meeting step, whose own pose may already show the pins' push.
    const pv::Vec3 a = shot.steps[static_cast<size_t>(meet - 2)].ball.position;
    const pv::Vec3 b = shot.steps[static_cast<size_t>(meet - 1)].ball.position;
    const pv::Vec3 v = (b - a) / shot.stepSeconds;
    const float along = std::hypot(v.x, v.z);
    if (along <= 0) return facts;
    // A ball that has left the lane (into a gutter) never meets the rack.
    const pv::Vec3 at = shot.steps[static_cast<size_t>(meet)].ball.position;
    if (std::abs(at.x) > lane::kHalfWidth && shot.firstPin < 0) return facts;

    facts.metRack = true;
    const float inchesPerSecond = along * lane::kInchesPerUnit;
    // At 60 units/s the ball covers 255 inches/s, about 23.3 km/h or 14.5 mph.
    facts.speedKmh = inchesPerSecond * kMetresPerInch * 3.6f;
    facts.speedMph = inchesPerSecond / kInchesPerSecondPerMph;
    facts.board = boardAt(b.x);
    facts.entryAngle = std::atan2(std::abs(v.x), v.z) * 180.0f / 3.14159265f;
    return facts;
}

void ShotLibrary::keep(ShotRecording shot) {
    shot.steps.shrink_to_fit();
    last_ = std::make_shared<const ShotRecording>(std::move(shot));
    if (isAsGood(*last_, best_.get())) best_ = last_;
}

void ShotLibrary::clear() {
    last_.reset();
    best_.reset();
}

size_t ShotLibrary::bytes() const {
    size_t n = last_ ? last_->bytes() : 0;
    // A ball that is both last and best is one object, counted once.
    if (best_ && best_ != last_) n += best_->bytes();
    return n;
}

bool ShotLibrary::isAsGood(const ShotRecording& candidate, const ShotRecording* current) {
    if (!candidate.fullRack) return false;
    return !current || candidate.pinsDown >= current->pinsDown;
}
