// The game's tuning numbers, one home for each, with its unit and the reason for its value; the
// controller, the bowling bot, the benches and the tests read them from here.
#pragma once

// The one-finger gesture: the controller, the bot and the tests agree on what a drag or a swipe
// of so many pixels does. Drags turn into motion by their distance alone, so the frame rate never
// changes a throw; the factors keep the feel the game was tuned with at 60 frames a second.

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

// When a shot is over.
namespace pins {

// The pins count as settled when every standing pin moves slower than this (lane units/s)...
inline constexpr float kSettleSpeed = 0.15f;
// ...and turns slower than this (radians/s): a wobbling pin may still fall...
inline constexpr float kSettleSpin = 0.5f;
// ...for this long (s), so that one still frame of a rocking pin does not decide the shot...
inline constexpr float kSettleHoldSeconds = 0.2f;
// ...and never sooner than this after the ball reached the end (s): pins hit last need the time.
inline constexpr float kSettleMinSeconds = 0.6f;
// A finished game's completed card stays this long (s) before the game-over screen, so that the
// last ball's mark and badge are seen.
inline constexpr float kLastCardSeconds = 2.5f;

} // namespace pins

// The camera that follows the ball.
namespace camera {

// Seconds the camera takes to close most of the gap to its target along the lane (z)...
inline constexpr float kFollowTimeZ = 0.5f;
// ...and across it (x): quicker, so a hooking ball stays in the middle of the view.
inline constexpr float kFollowTimeX = 0.3f;
// Lane units the camera stays behind the ball...
inline constexpr float kBehindBall = 10.0f;
// ...until this z (lane units), where it stops short of the pins.
inline constexpr float kStopZ = 75.0f;
// The field of view (degrees) while a ball rolls is this...
inline constexpr float kRollingFieldOfView = 60.0f;
// ...widened by a degree for every this many lane units the camera lags behind its target, so a
// fast ball stays in the picture.
inline constexpr float kLagPerDegree = 3.0f;

} // namespace camera

// The menus' and the scorecard's motion.
namespace menu {

// Nothing moves for this long after the scene loads (s); it also hides the first frame's time
// step, which is measured from 0.
inline constexpr float kStillAfterLoad = 0.5f;
// Seconds the title, the buttons and the turn plate take to close most of the gap to their
// target: quick enough to feel immediate, slow enough to be seen moving.
inline constexpr float kSlideTime = 0.15f;
// A slide in counts as arrived within this of its end (a share of the way)...
inline constexpr float kArrivedIn = 0.05f;
// ...a slide out only within this, so a leaving screen is fully gone before the next one acts.
inline constexpr float kArrivedOut = 0.003f;
// Seconds the scorecard takes to close most of the gap to where it goes.
inline constexpr float kCardSlideTime = 0.2f;
// The card counts as gone beyond this share of its way out...
inline constexpr float kCardGone = 0.998f;
// ...and as fully shown under this share, from when a tap may dismiss it...
inline constexpr float kCardShown = 0.02f;
// ...with a tap in the lower part of the screen, below this share of its height from the bottom
// (the card's own controls sit above).
inline constexpr float kCardDismissHeight = 0.6f;

} // namespace menu
