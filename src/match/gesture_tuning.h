// The numbers of the one-finger gesture, shared by the controller, the bowling bot and the tests
// so that all three agree on what a drag or a swipe of so many pixels does. Drags turn into
// motion by their distance alone, so the frame rate never changes a throw; the factors keep the
// feel the game was tuned with at 60 frames a second.
#pragma once

namespace gesture {

// The tap strip along the bottom of the screen is screen height / this.
inline constexpr float kTapStripDivisor = 3.2f;
// The pause corner (bottom left) is a square of screen width / this.
inline constexpr float kPauseCornerDivisor = 6.4f;
// Aiming: a drag across the whole screen width moves the ball this many lane units sideways...
inline constexpr float kAimPerWidth = 500.0f / 60.0f;
// ...and turns its mesh this many degrees.
inline constexpr float kMeshTurnPerWidth = -25000.0f / 60.0f;
// Steering after the throw: a drag across the whole width adds this sideways speed (units/s).
inline constexpr float kSteerPerWidth = 800.0f / 60.0f;
// Hook style: the sideways speed per second of spin is (return distance / width) * this.
inline constexpr float kHookSpin = 20.0f;
// A double tap: the second release within this time of the previous release...
inline constexpr float kDoubleTapTime = 0.3f;
// ...and this close (pixels) to where its press began.
inline constexpr float kDoubleTapDistance = 20.0f;

// The throw from keys and game pads, whose held keys act for as long as they are held:
namespace keys {
// Left/Right move the waiting ball this share of the width a second (about 5 lane units: the
// side of the lane in under a second).
inline constexpr float kAimWidthsPerSecond = 0.6f;
// Left/Right steer the rolling ball as a drag of this share of the width a second does (about
// 4 units/s more sideways speed for each second held).
inline constexpr float kSteerWidthsPerSecond = 0.3f;
// Holding Space fills the power meter in this time, and it stays full.
inline constexpr float kPowerFillSeconds = 1.0f;
// A release below this power throws nothing, as a swipe too short to count.
inline constexpr float kPowerCancel = 0.05f;
// The throw is a swipe of this many strip heights taking (1 - power) seconds: full power is the
// fastest ball whatever the random factor, an empty meter the slowest.
inline constexpr float kThrowRise = 2.0f;
// Hook style: Left/Right while Space is held set the hook, this many units/s² a second, up to
// kHookMax (a swipe that comes back a quarter of the width gives 5).
inline constexpr float kHookPerSecond = 6.0f;
inline constexpr float kHookMax = 6.0f;
} // namespace keys

} // namespace gesture
