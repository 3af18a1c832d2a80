// The game's tuning numbers, one home for each, with its unit and the reason for its value; the
// controller, the bowling bot, the benches and the tests read them from here.
#pragma once

#include "platform/base/math.h"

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
// A swipe's speed before its time and the random factor scale it: its rise (in strip heights)
// times the shoot force, plus this (lane units/s).
inline constexpr float kSwipeBaseSpeed = 20.0f;
// The finger's trail floats this far (lane units) in front of the camera, under the finger.
inline constexpr float kTrailDepth = 5.0f;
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
// The rack is reset this long (s) after the ball reached the end, whether or not the shot was
// decided sooner (a tap on a decided shot goes on at once).
inline constexpr float kResetSeconds = 3.5f;
// A gutter ball's sound plays this long (s) after the ball reached the end.
inline constexpr float kGutterSoundSeconds = 0.7f;
// The first pin contact's sound: with more than this many pins already down (a second ball at a
// few pins) one pin's fall, else a strike's crash.
inline constexpr int kFewPinsSoundAfter = 6;

// A ball that meets an untouched rack in the pocket (between kPocketFrom and kPocketTo lane units
// from the middle, either side) scatters the pins a little more: an explosion at the ball of a
// strength drawn in kScatterFrom..kScatterTo (for a 50 Hz step), reaching kScatterRadius lane
// units, lifted kScatterLift units, so that pocket hits carry as they do on a real lane.
inline constexpr float kPocketFrom = 0.4f;
inline constexpr float kPocketTo = 1.5f;
inline constexpr float kScatterFrom = 87.0f;
inline constexpr float kScatterTo = 250.0f;
inline constexpr float kScatterRadius = 11.0f;
inline constexpr float kScatterLift = 3.0f;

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
// A new game starts the camera at this z (lane units), where it follows the waiting ball from.
inline constexpr float kStartZ = 45.0f;
// The field of view (degrees) while a ball rolls is this...
inline constexpr float kRollingFieldOfView = 60.0f;
// ...widened by a degree for every this many lane units the camera lags behind its target, so a
// fast ball stays in the picture.
inline constexpr float kLagPerDegree = 3.0f;

} // namespace camera

// The instant replay: a recorded ball played again from beside the lane, then from the pin deck
// around the first contact, slowed.
namespace replay {

// The side camera stands here from the ball (lane units): beside the lane past the gutter cap,
// above it and a little behind the ball...
inline constexpr pv::Vec3 kLaneSideOffset{7.5f, 4.0f, -11.0f};
// ...and looks at this point ahead of the ball, which follows this share of the ball's sideways
// offset: the ball drifts in the picture as it hooks, and the camera turns only part of the way...
inline constexpr pv::Vec3 kLaneSideAim{0.0f, 0.5f, 6.0f};
inline constexpr float kLaneSideFollowX = 0.5f;
// ...until this z (lane units), short of the rack (the head pin stands at 96).
inline constexpr float kLaneSideLastZ = 92.0f;
// The deck camera stands here from the head pin, on the deck's right edge in front of it, and
// looks at this point from it: the whole rack and the ball's entry in one picture.
inline constexpr pv::Vec3 kDeckOffset{8.0f, 3.6f, -7.0f};
inline constexpr pv::Vec3 kDeckAim{-0.5f, 1.0f, 3.0f};
// Fields of view (degrees): narrow beside the lane, where the ball is far; wider on the deck.
inline constexpr float kLaneFieldOfView = 40.0f;
inline constexpr float kDeckFieldOfView = 50.0f;
// Around the first contact it plays at this share of the speed, for this many recorded seconds.
inline constexpr float kSlowSpeed = 0.25f;
inline constexpr float kSlowSpan = 1.0f;
// A shot records at most this many physics steps (12 s at 120 a second): a ball whose pins never
// settle stops recording there, long after the shot is resolved...
inline constexpr int kMaxRecordedSteps = 120 * 12;
// ...and room is made at its start for this many seconds, about a ball from release to settled.
inline constexpr float kTypicalShotSeconds = 3.5f;

} // namespace replay

// The ball as it is seen and heard while it rolls.
namespace ball {

// A new game shows the ball's mesh turned this far about the vertical (degrees): the face of its
// look the game has always opened with.
inline constexpr float kStartTurn = 296.0f;
// It spins visibly only faster than this (lane units/s)...
inline constexpr float kSpinFrom = 0.2f;
// ...by this many degrees a 50 Hz step for each unit/s of its speed, so it seems to roll.
inline constexpr float kSpinPerSpeed = 1.5f;
// The rolling sound is at full volume from this speed (lane units/s), fading to silence...
inline constexpr float kLoudSpeed = 20.0f;
// ...and is left alone below this speed, at rest.
inline constexpr float kSilentSpeed = 0.001f;

} // namespace ball

// The start-up splash: the logo while the game scene loads behind it.
namespace splash {

// The frame rate the game asks for, from the splash on (frames/s).
inline constexpr int kFrameRate = 60;
// The logo shows alone this long (s) before the game scene starts loading.
inline constexpr float kLogoSeconds = 2.5f;
// It grows from this share of its size to its full size as it fades in, in about this long (s)...
inline constexpr float kLogoStartScale = 0.75f;
inline constexpr float kLogoFadeInTime = 0.6f;
// ...and, past this share of its fade, on by this share of its size a second, so it never stands
// still.
inline constexpr float kLogoShown = 0.97f;
inline constexpr float kLogoGrowth = 0.02f;
// The loading ring turns this many degrees a second, clockwise.
inline constexpr float kRingSpin = -350.0f;
// The bar follows the loading's progress in about this long (s), and is full when the progress
// reads 1 / kBarFill: a scene still to be activated stops its progress at 0.9.
inline constexpr float kBarFollowTime = 0.6f;
inline constexpr double kBarFill = 1.11;
// The scene is activated once the bar shows more than this share, checked every kPollSeconds
// after a first kPollStart (s)...
inline constexpr double kBarFull = 0.998;
inline constexpr float kPollStart = 0.1f;
inline constexpr float kPollSeconds = 0.05f;
// ...then the logo fades out in about this long (s), and the game scene comes after this (s).
inline constexpr float kLogoFadeOutTime = 0.2f;
inline constexpr float kActivateSeconds = 0.7f;

} // namespace splash

// The shot's badge (Strike, Spare, ...): it springs up to its size, stays, then shrinks away.
namespace badge {

// It starts springing this long (s) after it is shown, one spring step every kStepSeconds...
inline constexpr float kSpringDelay = 0.2f;
inline constexpr float kStepSeconds = 0.025f;
// ...with a first step of this share of its size; each step keeps kSpringKeep of the last one and
// adds kSpringPull of the way still to go, so it overshoots a little and settles...
inline constexpr float kFirstStep = 0.01f;
inline constexpr float kSpringKeep = 0.6f;
inline constexpr float kSpringPull = 0.4f;
// ...until a step moves it less than this; it stays kStaySeconds, then shrinks by kShrinkStep of
// its size a step until it is gone.
inline constexpr float kSettled = 0.0001f;
inline constexpr float kStaySeconds = 1.0f;
inline constexpr float kShrinkStep = 0.15f;

} // namespace badge

// The ball selection's carousel.
namespace carousel {

// A drag of this many pixels of a 320-wide screen turns it by one ball...
inline constexpr float kDragPerBall = 40.0f;
// ...and it turns to the chosen ball in about this long (s).
inline constexpr float kTurnTime = 0.3f;
// The marker of the chosen ball hides while it turns faster than this (degrees/s) and shows again
// below kMarkerShowSpeed: two thresholds, so it does not flicker.
inline constexpr float kMarkerHideSpeed = 3.1f;
inline constexpr float kMarkerShowSpeed = 3.0f;
// The ball in front turns on itself about an axis and at a rate drawn at random:
// kSpinFrom..kSpinTo about x and z, -kSpinTo..kSpinTo about y, times kFrontBallSpin degrees/s.
inline constexpr float kSpinFrom = 0.5f;
inline constexpr float kSpinTo = 1.5f;
inline constexpr float kFrontBallSpin = 100.0f;

} // namespace carousel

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
// A sliding element travels this many times its resting offset from its anchor: out of view it
// stands a little beyond the anchor, on the other side.
inline constexpr float kSlideOut = 1.1f;
// A settings tooltip opens and closes in about this long (s).
inline constexpr float kTooltipTime = 0.08f;
// The spinning decorations turn this many degrees a second along their axis, and pulse in size
// from kPulseFrom to kPulseFrom + kPulseRange and back, slowed this many times.
inline constexpr float kDecorationSpin = 7.0f;
inline constexpr float kPulseFrom = 0.8f;
inline constexpr float kPulseRange = 0.4f;
inline constexpr float kPulseSlowdown = 3.0f;
// On a 4:3 screen (height / width * 100 rounds down to this) the scorecard is drawn at this share
// of its size, to leave the lane in view.
inline constexpr int kFourByThree = 133;
inline constexpr float kFourByThreeCardScale = 0.8f;
// The rate prompt: asked from this start of the game on (the starts counted), once per run; it
// grows and fades in and out in about kRatePromptTime (s) and is hidden once below kRatePromptGone.
inline constexpr int kRateFromStartup = 3;
inline constexpr float kRatePromptTime = 0.15f;
inline constexpr float kRatePromptGone = 0.05f;
// The promotion gives up waiting for its host after this long (s).
inline constexpr float kPromoTimeoutSeconds = 4.0f;
// While a match is shown the host hears of it every this many seconds (its "Show30sYS").
inline constexpr float kInGameNoticeSeconds = 30.0f;
// The music's volume of a store that has none yet (0..1).
inline constexpr float kDefaultMusicVolume = 0.55f;

// Against the computer, the card the player's ball brought up stays this long (s) after the rack
// is reset, then goes; after the computer's ball it goes at once.
inline constexpr float kCardAfterShotSeconds = 3.0f;
// The game-over screen asks the host for its interstitial this long (s) after it comes...
inline constexpr float kInterstitialSeconds = 2.5f;
// ...and shows its buttons just after it (s).
inline constexpr float kGameOverButtonsSeconds = 2.7f;

} // namespace menu

// The computer opponent and the bowling bot that plays the human slots in runs without a
// player. Both aim at the same spots of the rack; each draws its errors from its own generator
// (the computer from the engine's, the bot from its own), so a seed repeats a game exactly.
namespace computer {

// Where a full rack strikes most often: this far (lane units) to either side of the head pin,
// between it and the 3 (or the 2), the pocket.
inline constexpr float kPocketX = 0.65f;
// The front of a leave is the standing pins within this (lane units along the lane) of the
// nearest one: the rows of the rack stand 2.44 apart, so it takes the nearest row that stands
// and the one behind it, not the back of the rack.
inline constexpr float kLeaveRowDepth = 3.0f;
// The computer "thinks" this long (s) with its turn shown before it places the ball...
inline constexpr float kThinkSeconds = 1.0f;
// ...and rolls it this long (s) after, so that a player sees where it stands.
inline constexpr float kPlaceSeconds = 1.2f;

// The three levels' draws. Speeds are whole lane units/s from kSpeedFrom up to kSpeedTo, not
// including it; the drift is the sideways speed (units/s) drawn in -kDrift..kDrift.
namespace club {
// The computer as it always played: a full rack from anywhere in -kStartSpread..kStartSpread
// (lane units) of the middle, a second ball from the first standing pin.
inline constexpr float kStartSpread = 1.0f;
inline constexpr float kDrift = 0.6f;
inline constexpr int kSpeedFrom = 50;
inline constexpr int kSpeedTo = 70;
} // namespace club

namespace pro {
// A steady bowler: it misses the pocket by a roughly normal error of this sigma (lane units)...
inline constexpr float kRackSigma = 0.17f;
// ...and the front of a leave by this, which it sees closer.
inline constexpr float kLeaveSigma = 0.12f;
// It rolls fast, so the ball has little time to stray, and allows for the drift it chose.
inline constexpr int kSpeedFrom = 60;
inline constexpr int kSpeedTo = 70;
inline constexpr float kDrift = 0.25f;
} // namespace pro

namespace beginner {
// A newcomer: stands anywhere within this (lane units) of its aim, at the rack and at a leave...
inline constexpr float kStartSpread = 2.6f;
// ...drifts a lot and rolls slowly: tuned for an average of 110-140 (bench/cpu_levels.cpp),
// as Club for 167-186 and Pro for 200-230.
inline constexpr float kDrift = 1.3f;
inline constexpr int kSpeedFrom = 38;
inline constexpr int kSpeedTo = 56;
} // namespace beginner

// The bot: a human through the real pointer path. Distances on the screen are pixels, times
// frames of the headless run (60 a second).
namespace bot {
// Its generator's seed is the run's seed mixed with this (the golden ratio's bits), so that it
// draws apart from the engine's generator, which the run's seed also starts.
inline constexpr unsigned kSeedMix = 0x9e3779b9u;
// How far a throw strays from the plan: 1 is a steady league bowler, larger is more human. The
// errors below are sigmas per unit of it.
inline constexpr float kAimError = 5.0f;
// A release this soon after the previous one, near its press, would read as a double tap
// (gesture::kDoubleTapTime is 18 frames).
inline constexpr int kMinFramesBetweenReleases = 24;
// Its guess of a fast ball's speed (lane units/s), used only to plan a hook.
inline constexpr float kPlannedSpeed = 68.0f;
// It keeps the ball this far (lane units) inside the lane's sideways limit.
inline constexpr float kEdgeMargin = 0.1f;

// Before a ball: it waits kThinkFrom..kThinkTo frames (a look at the lane)...
inline constexpr int kThinkFrom = 15;
inline constexpr int kThinkTo = 45;
// ...then drags the ball sideways in the tap strip, pressing this share of the height up from
// the bottom (the strip is a third of it)...
inline constexpr float kAimPressHeight = 0.12f;
// ...until the ball is within this (lane units) of its spot, or for at most this many frames...
inline constexpr float kAimTolerance = 0.03f;
inline constexpr int kAimMaxFrames = 150;
// ...moving the finger this share of the distance left each frame, at most kAimStepPx and at
// least a pixel...
inline constexpr float kAimGain = 0.8f;
inline constexpr float kAimStepPx = 16.0f;
// ...and waits up to this many frames after letting go before the swipe.
inline constexpr int kGapTo = 40;

// The swipe starts this share of the height up, within a sigma of kSwipeJitterPx of the middle...
inline constexpr float kSwipePressHeight = 0.10f;
inline constexpr float kSwipeJitterPx = 20.0f;
// ...and rises this share of the height: a hook's a little further, it swings out and back.
inline constexpr float kHookRise = 0.68f;
inline constexpr float kStraightRise = 0.62f;
// A hook swipe takes kHookFramesFrom..kHookFramesTo frames, a steered one kStraightFramesFrom..
// kStraightFramesTo (both ends included): a steered ball is thrown faster, then led.
inline constexpr int kHookFramesFrom = 9;
inline constexpr int kHookFramesTo = 14;
inline constexpr int kStraightFramesFrom = 5;
inline constexpr int kStraightFramesTo = 8;
// The hook's finger goes straight up for this share of the swipe, swings out to the turning
// point until kSwingEnd, then comes back over the rest.
inline constexpr float kSwingStart = 0.35f;
inline constexpr float kSwingEnd = 0.7f;

// A first hook: the ball starts within a sigma of kHookStartSigma (lane units, at most
// kHookStartLimit) of the middle, leaves outward and curves back with a spin of
// kHookSpinFrom..kHookSpinTo (units/s²) into the pocket.
inline constexpr float kHookStartSigma = 0.3f;
inline constexpr float kHookStartLimit = 1.2f;
inline constexpr float kHookSpinFrom = 3.0f;
inline constexpr float kHookSpinTo = 6.0f;
// A swing out of fewer pixels than this (on the pocket's side) is thrown straight instead.
inline constexpr float kMinSwingPx = 2.0f;
// The hook's errors, per unit of kAimError: where it stands (lane units), the swing (pixels)
// and the share of the spin.
inline constexpr float kHookStandError = 0.12f;
inline constexpr float kSwingError = 3.0f;
inline constexpr float kSpinError = 0.1f;
// A straight or steered ball's errors, per unit of kAimError: where it stands (lane units), the
// swipe's sideways drift (pixels), and the bias of its steering (lane units at the pins).
inline constexpr float kStandError = 0.18f;
inline constexpr float kDriftError = 4.0f;
inline constexpr float kSteerBiasError = 0.1f;

// Steering: it leads the ball for kSteerFramesFrom..kSteerFramesTo frames (both included),
// while more than kSteerUntil (s) is left before the pins, closing this share of the miss a
// frame, at most kSteerStepPx, the finger creeping kSteerCreepPx up each frame.
inline constexpr int kSteerFramesFrom = 12;
inline constexpr int kSteerFramesTo = 24;
inline constexpr float kSteerUntil = 0.08f;
inline constexpr float kSteerGain = 0.5f;
inline constexpr float kSteerStepPx = 12.0f;
inline constexpr float kSteerCreepPx = 2.0f;

// After a shot is decided it waits this many frames before looking at the lane again.
inline constexpr int kAfterShotFrames = 10;
// Taps: a press held kTapHoldFrames, then kTapWaitFrames, in the middle of the screen within a
// sigma of kTapJitterPx, between these shares of the height (above the throwing strip).
inline constexpr int kTapHoldFrames = 4;
inline constexpr int kTapWaitFrames = 10;
inline constexpr float kTapJitterPx = 30.0f;
inline constexpr float kTapFromHeight = 0.4f;
inline constexpr float kTapToHeight = 0.55f;
// The help page goes with a shorter tap and a longer wait (it slides away).
inline constexpr int kHelpTapHoldFrames = 3;
inline constexpr int kHelpTapWaitFrames = 30;
// Its pointer keeps this many pixels clear of the pause corner and of the right edge.
inline constexpr float kClearPx = 10.0f;
// A first ball's first pin contact within this band (lane units from the middle, either side)
// counts as a pocket hit in its figures.
inline constexpr float kPocketFrom = 0.4f;
inline constexpr float kPocketTo = 1.2f;
} // namespace bot

} // namespace computer
