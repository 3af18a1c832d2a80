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

} // namespace gesture
