// The numbers of the one-finger gesture, shared by the controller, the bowling bot and the tests
// so that all three agree on what a drag or a swipe of so many pixels does.
#pragma once

namespace gesture {

// The tap strip along the bottom of the screen is screen height / this.
inline constexpr float kTapStripDivisor = 3.2f;
// The pause corner (bottom left) is a square of screen width / this.
inline constexpr float kPauseCornerDivisor = 6.4f;
// Aiming: the ball moves dt * pixels * this / screen width sideways...
inline constexpr float kDragFactor = 500.0f;
// ...and its mesh turns dt * pixels * this / screen width degrees.
inline constexpr float kMeshTurn = -25000.0f;
// Steering after the throw: sideways speed gained per dt * pixels / screen width.
inline constexpr float kSteering = 800.0f;
// Sideways pointer steps are capped so that a jump of the finger does not fling the ball.
inline constexpr float kMaxDragStep = 50.0f;
// Hook style: the sideways speed per second of spin is (return distance / width) * this.
inline constexpr float kHookSpin = 20.0f;
// A double tap: the second release within this time of the previous release...
inline constexpr float kDoubleTapTime = 0.3f;
// ...and this close (pixels) to where its press began.
inline constexpr float kDoubleTapDistance = 20.0f;

} // namespace gesture
