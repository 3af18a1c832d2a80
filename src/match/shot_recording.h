// Shot recording: the pose of the ball and the ten pins at every physics step of one ball, from
// the release until the pins settle, with the moments that explain it (the first pin touched,
// the pins in the order they fell). Plain data and plain rules: what the numbers over an instant
// replay say, and which ball of a game is the best one to keep.
#pragma once

#include "platform/base/math.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

struct BodyPose {
    pv::Vec3 position{0};
    pv::Quat rotation{1, 0, 0, 0};
};

// The ball and the ten pins at one physics step.
struct ShotStep {
    BodyPose ball;
    std::array<BodyPose, 10> pins{};
};

struct ShotRecording {
    float stepSeconds = 1.0f / 120.0f;
    std::vector<ShotStep> steps;
    // The first step recorded after the ball first touched a pin (-1: it touched none), and the
    // pin (0..9).
    int firstContactStep = -1;
    int firstPin = -1;
    // Pins (0..9) in the order they fell during this ball, each once.
    std::vector<int> fallOrder;
    // The pins on the deck when the ball was rolled (those cleared after an earlier ball are not).
    std::array<bool, 10> pinsOnDeck{};
    // The ball met ten standing pins, and how many of them it knocked down.
    bool fullRack = false;
    int pinsDown = 0;
    // The ball's look (a ball texture number), so a later replay shows the ball that was rolled.
    int ballLook = 0;
    // Recording ended: the pins settled (or the shot was resolved before).
    bool complete = false;

    float seconds() const { return static_cast<float>(steps.size()) * stepSeconds; }
    // Memory held by the recording (its poses and events).
    size_t bytes() const;
    void clear();
};

// The lane as this game draws it: 39 boards across its width, and the scale the numbers use.
namespace lane {
inline constexpr float kHalfWidth = 5.5f; // units either side of the centre line
inline constexpr int kBoards = 39;
inline constexpr float kInchesPerUnit = 4.25f;
} // namespace lane

// What the numbers over a replay say about one shot.
struct ShotFacts {
    bool metRack = false; // the ball reached the head pin's line on the lane
    float speedKmh = 0, speedMph = 0;
    int board = 0;              // 1..39 counted from the right of a right-handed bowler (+x)
    float entryAngle = 0;       // degrees between the ball's path and the lane's length
    int firstPin = 0;           // pin number 1..10 as bowlers count them; 0: no pin touched
    std::vector<int> fallOrder; // pin numbers 1..10
};

// The facts of a recorded shot. The ball meets the rack at its first pin contact, or, when it
// touched none, where it crossed the head pin's line; speed and angle come from the step before.
ShotFacts analyseShot(const ShotRecording& shot, float headPinZ);

// The board under a sideways position (1 at the right edge, 39 at the left).
int boardAt(float x);

// Keeps the last ball and the best ball of the current game: the most pins on a full rack, the
// latest on a tie.
class ShotLibrary {
public:
    // A finished ball; it becomes the last one, and the best one when it is as good (one copy
    // serves both then).
    void keep(ShotRecording shot);
    // A new game: no best ball yet (the last ball goes too).
    void clear();

    const ShotRecording* last() const { return last_.get(); }
    const ShotRecording* best() const { return best_.get(); }
    // Memory held by the kept balls, each once.
    size_t bytes() const;

    // Whether candidate takes the best place from current (null: no best yet).
    static bool isAsGood(const ShotRecording& candidate, const ShotRecording* current);

private:
    std::shared_ptr<const ShotRecording> last_, best_;
};
