/*
 * Plays the game by polling its state and feeding pointer events to the engine. beforeFrame()
 * drives a state machine: idle() waits for a turn and calls plan(), aim() drags the ball to its
 * start, startSwipe() and swipe() throw it, steer() leans a steered ball, and Rolling waits for
 * the result. plan_ carries one ball's choices through these phases, and pointer_ holds the last
 * finger position. afterFrame() follows the shot with flags of its own and books the figures when
 * it ends. The random draws share one generator, so adding or reordering a draw changes later play
 * for a given seed.
 */
#include "harness/bowler_bot.h"

#include "match/mainScript.h"
#include "match/tuning.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pvgame {

namespace bot = computer::bot;

BowlerBot::BowlerBot(pv::Engine& engine, mainScript& game, uint32_t seed)
    : engine_(engine), game_(game), rng_(seed) {
    pocketSide_ = uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
}

float BowlerBot::gaussian(float sigma) {
    return std::normal_distribution<float>(0.0f, sigma)(rng_);
}

float BowlerBot::uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void BowlerBot::press(pv::Vec2 p) {
    pointer_ = p;
    engine_.input().pointerDown(p);
}

void BowlerBot::move(pv::Vec2 p) {
    pointer_ = p;
    engine_.input().pointerMove(p);
}

void BowlerBot::release(pv::Vec2 p) {
    pointer_ = p;
    engine_.input().pointerUp(p);
    lastRelease_ = frame_;
}

// The ball rolls toward larger z, so the smallest z is the row it meets first. plan() and steer()
// measure their remaining distance to it.
float BowlerBot::headPinZ() const {
    float z = game_.pinPosArray[0].z;
    for (const pv::Vec3& p : game_.pinPosArray)
        z = std::min(z, p.z);
    return z;
}

bool BowlerBot::myTurnToBowl() const {
    const mainScript& g = game_;
    if (mainScript::curScreen != screens::kInGame || g.bGamePaused || g.bGameComplete || g.aiPlaying)
        return false;
    if (g.shotStarted || g.ballReachedEnd || g.scorecardActive) return false;
    return !(g.gameMode == mainScript::VS_CPU && g.currentTurn == 1);
}

// Runs once per ball from idle(), while the ball still stands at its start. Resetting plan_ first
// matters: fields that a branch leaves alone stay 0, and swipe() relies on that.
void BowlerBot::plan() {
    const float W = width();
    const pv::Vec3 ball = game_.node().position();
    plan_ = Plan{};
    plan_.hook = uniform(0, 1) < 0.5f;
    // Must be set before the swipe, because it tells the game whether the finger goes on steering
    // after the throw.
    game_.spinAfterThrow = !plan_.hook;
    (plan_.hook ? figures_.hookBalls : figures_.steeredBalls) += 1;

    const bool firstBall = game_.curShot == 0;
    if (firstBall) {
        plan_.targetX = pocketSide_ * computer::kPocketX;
    } else {
        // The front of what is left: the nearest standing pins, a row deep.
        float frontZ = std::numeric_limits<float>::max();
        // Two passes: find the nearest standing pin, then average the x of the pins within a row's
        // depth of it. Front pins at x -0.2 and 0.4 give a target of 0.1, a point between them;
        // with no pin left the target is 0.
        for (size_t i = 0; i < game_.pinsArray.size(); ++i)
            if (game_.fallenArray[i] == 0 && game_.pinsArray[i])
                frontZ = std::min(frontZ, game_.pinsArray[i]->position().z);
        float sum = 0;
        int n = 0;
        for (size_t i = 0; i < game_.pinsArray.size(); ++i)
            if (game_.fallenArray[i] == 0 && game_.pinsArray[i] &&
                game_.pinsArray[i]->position().z < frontZ + computer::kLeaveRowDepth) {
                sum += game_.pinsArray[i]->position().x;
                ++n;
            }
        plan_.targetX = n ? sum / static_cast<float>(n) : 0.0f;
    }

    // Estimated rolling time to the head pin. The distance is kept at 1 or more so that T stays
    // positive, since the hook branch divides by it.
    const float T = std::max(headPinZ() - ball.z, 1.0f) / bot::kPlannedSpeed;
    const float limit = game_.ballOffsetLimit - bot::kEdgeMargin;
    if (plan_.hook && firstBall) {
        // Start near the middle, leave outward, curve back into the pocket.
        const float S = uniform(bot::kHookSpinFrom, bot::kHookSpinTo);
        const float x0 =
            std::clamp(gaussian(bot::kHookStartSigma), -bot::kHookStartLimit, bot::kHookStartLimit);
        // The spin pulls against the pocket side, so the ball must leave outward. vx solves
        // targetX = x0 + vx*T + s*T*T/2: with side 1, x0 0, target 0.1, S 0.2 and T 2, it is (0.1
        // + 0.4) / 2 = 0.25.
        const float s = -pocketSide_ * S;
        const float vx = (plan_.targetX - x0 - 0.5f * s * T * T) / T;
        // The standing error is added after vx was solved from x0, so it shows as a miss at the
        // pins instead of being compensated.
        plan_.startX = std::clamp(x0 + gaussian(bot::kHookStandError * bot::kAimError), -limit, limit);
        plan_.swingPx = vx * W / static_cast<float>(mainScript::MAX_SHOOT_ANGLE) +
                        gaussian(bot::kSwingError * bot::kAimError);
        plan_.returnPx = S * W / gesture::kHookSpin * (1.0f + gaussian(bot::kSpinError * bot::kAimError));
        // A swing that came out too short, or toward the wrong side, is dropped together with its
        // return. swipe() then goes straight up, as straightPx is still 0.
        if (plan_.swingPx * pocketSide_ < bot::kMinSwingPx) plan_.swingPx = plan_.returnPx = 0;
        plan_.swipeFrames =
            std::uniform_int_distribution<int>(bot::kHookFramesFrom, bot::kHookFramesTo)(rng_);
    } else {
        // Serves steered balls and also hook-style second balls. The latter keep swingPx at 0, so
        // swipe() gives them the plain drift and releases without steering.
        plan_.startX = std::clamp(plan_.targetX + gaussian(bot::kStandError * bot::kAimError), -limit, limit);
        plan_.straightPx = gaussian(bot::kDriftError * bot::kAimError);
        plan_.swipeFrames =
            plan_.hook
                ? std::uniform_int_distribution<int>(bot::kHookFramesFrom, bot::kHookFramesTo)(rng_)
                : std::uniform_int_distribution<int>(bot::kStraightFramesFrom, bot::kStraightFramesTo)(rng_);
    }
    // One misjudgement held for the whole ball, so steer() closes in on a slightly wrong spot
    // rather than jittering. It is drawn for hook balls too, although only steer() reads it.
    steerBias_ = gaussian(bot::kSteerBiasError * bot::kAimError);
}

// A due release goes before the wait and the phase, and takes the whole frame. A tap at frame 100
// with hold 3 and wait 10 lets go at 103, and the phase runs again at 112, because frame 103 does
// not count down wait_.
void BowlerBot::beforeFrame() {
    ++frame_;
    if (releaseAt_ == frame_) {
        release(pointer_);
        releaseAt_ = -1;
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    switch (phase_) {
    case Phase::Idle:
        return idle();
    case Phase::Aim:
        return aim();
    case Phase::Gap:
        return startSwipe();
    case Phase::Swipe:
        return swipe();
    case Phase::Steer:
        return steer();
    // A swipe that started no shot leaves here too: both flags are false, so the bot returns to
    // Idle and plans again.
    case Phase::Rolling:
        // The shot is decided (or over): the next ball, or a tap that goes on to it.
        if ((!game_.shotStarted && !game_.ballReachedEnd) || game_.shotDecided()) {
            phase_ = Phase::Idle;
            wait_ = bot::kAfterShotFrames;
        }
        return;
    }
}

// The throw strip is the interface column: in a window wider than the column, only its middle.
float BowlerBot::width() const {
    return game_.screenWidth > 0 ? static_cast<float>(game_.screenWidth)
                                 : static_cast<float>(engine_.screenWidth());
}

float BowlerBot::centreX() const {
    return game_.tapStripLeft() + width() * 0.5f;
}

float BowlerBot::height() const {
    return static_cast<float>(engine_.screenHeight());
}

float BowlerBot::clearOfPauseCorner(float x) const {
    const float left = game_.tapStripLeft();
    return std::clamp(x, left + width() / gesture::kPauseCornerDivisor + bot::kClearPx,
                      left + width() - bot::kClearPx);
}

// holdFrames must be at least 1, or the release frame has already passed when beforeFrame() looks
// for it. thenWait must cover the hold, or the phase would step with the finger still down.
void BowlerBot::tap(pv::Vec2 p, int holdFrames, int thenWait) {
    press(p);
    releaseAt_ = frame_ + holdFrames;
    wait_ = thenWait;
}

void BowlerBot::tapAboveStrip() {
    tap({centreX() + gaussian(bot::kTapJitterPx), height() * uniform(bot::kTapFromHeight, bot::kTapToHeight)},
        bot::kTapHoldFrames, bot::kTapWaitFrames);
}

void BowlerBot::idle() {
    const mainScript& g = game_;
    if (mainScript::curScreen == screens::kHelp) {
        // Dismiss the help page with a short tap.
        tap({centreX(), height() * 0.5f}, bot::kHelpTapHoldFrames, bot::kHelpTapWaitFrames);
        return;
    }
    if (mainScript::curScreen == screens::kInGame && g.ballReachedEnd && g.shotDecided() && !g.aiPlaying &&
        !g.bGamePaused) {
        // The pins have settled: a tap goes on to the next ball at once.
        tapAboveStrip();
        return;
    }
    // True while the card is sliding in or fully in. myTurnToBowl() refuses to bowl while the card
    // is active, so without the tap below the bot would wait for the card to go by itself.
    const bool cardIn =
        g.scorecardActive && g.scorecardAnimTarget == 0 && g.scorecardAnimValue < menu::kCardShown;
    if (cardIn && mainScript::curScreen == screens::kInGame && g.gameMode == mainScript::NORMAL &&
        !g.ballReachedEnd && !g.bGameComplete && !g.bGamePaused) {
        // A look at the card, then a tap above the throwing strip puts it away.
        tapAboveStrip();
        return;
    }
    if (!myTurnToBowl()) return;
    plan();
    const float dx = plan_.startX - g.node().position().x;
    phase_ = std::abs(dx) > bot::kAimTolerance ? Phase::Aim : Phase::Gap;
    step_ = 0;
    // Thinking time, stretched to keep releases apart: with a last release at frame 200, a minimum
    // of 30 and the present frame 210, a draw of 12 becomes 20.
    wait_ = std::max(std::uniform_int_distribution<int>(bot::kThinkFrom, bot::kThinkTo)(rng_),
                     lastRelease_ + bot::kMinFramesBetweenReleases - frame_);
}

void BowlerBot::aim() {
    // The ball follows a sideways drag in the tap strip.
    const float unitsPerPx = gesture::kAimPerWidth / width();
    const float dx = plan_.startX - game_.node().position().x;
    if (step_ == 0) {
        // Pressing half the drag's length to the other side centres the drag in the strip. At
        // 0.005 units per pixel, a dx of 0.5 needs 100 px, so the press lands 50 px left of the
        // middle.
        const float span = dx / unitsPerPx;
        press({clearOfPauseCorner(centreX() - span * 0.5f), height() * bot::kAimPressHeight});
    } else if (std::abs(dx) < bot::kAimTolerance || step_ > bot::kAimMaxFrames || game_.shotStarted) {
        // Reached when the ball is close enough, the drag has taken too long or a shot has begun.
        // The finger must be up before startSwipe() presses again.
        release(pointer_);
        phase_ = Phase::Gap;
        step_ = 0;
        wait_ = std::uniform_int_distribution<int>(bot::kMinFramesBetweenReleases, bot::kGapTo)(rng_);
        return;
    } else {
        // Each step is a share of the distance still missing, measured afresh from the ball, so
        // the drag slows as it closes in. Steps under a pixel are raised to one, keeping their
        // sign, so that it does not stall.
        float d = std::clamp(dx / unitsPerPx * bot::kAimGain, -bot::kAimStepPx, bot::kAimStepPx);
        if (std::abs(d) < 1.0f) d = d < 0 ? -1.0f : 1.0f;
        move({pointer_.x + d, pointer_.y});
    }
    ++step_;
}

void BowlerBot::startSwipe() {
    phase_ = Phase::Swipe;
    step_ = 0;
    swipeStart_ = {clearOfPauseCorner(centreX() + gaussian(bot::kSwipeJitterPx)),
                   height() * bot::kSwipePressHeight};
    press(swipeStart_);
}

void BowlerBot::swipe() {
    ++step_;
    const int F = plan_.swipeFrames;
    // Steps 1 to F move the finger, and the step after them ends the swipe. A hook lets go here; a
    // steered ball keeps the finger down, since steer() continues the same touch.
    if (step_ > F) {
        if (plan_.hook) {
            release(pointer_);
            phase_ = Phase::Rolling;
        } else {
            phase_ = Phase::Steer;
            step_ = 0;
            steerFrames_ =
                std::uniform_int_distribution<int>(bot::kSteerFramesFrom, bot::kSteerFramesTo)(rng_);
        }
        return;
    }
    const float u = static_cast<float>(step_) / static_cast<float>(F);
    float x = swipeStart_.x;
    const float y = swipeStart_.y + (plan_.hook ? bot::kHookRise : bot::kStraightRise) * height() * u;
    if (plan_.hook && plan_.swingPx != 0) {
        // Straight up out of the strip, swing out to the turning point, come back.
        const float side = plan_.swingPx > 0 ? 1.0f : -1.0f;
        // Both pieces meet at swingPx when u is kSwingEnd, so the path has no jump. With a swing
        // of 60 and a return of 90, the finger is at 15 halfway back and ends at -30.
        if (u > bot::kSwingEnd)
            x += plan_.swingPx - side * plan_.returnPx * (u - bot::kSwingEnd) / (1.0f - bot::kSwingEnd);
        else if (u > bot::kSwingStart)
            x += plan_.swingPx * (u - bot::kSwingStart) / (bot::kSwingEnd - bot::kSwingStart);
    } else {
        x += plan_.straightPx * u;
    }
    move({x, y});
}

void BowlerBot::steer() {
    const mainScript& g = game_;
    ++step_;
    if (step_ > steerFrames_ || !g.shotStarted || !g.thisRigidbody) {
        release(pointer_);
        phase_ = Phase::Rolling;
        return;
    }
    // Watch the ball and lean it toward where it should meet the pins.
    const pv::Vec3 p = g.node().position();
    const pv::Vec3 v = g.thisRigidbody->velocity();
    // Seconds until the ball reaches the head pin at its present speed. A ball at speed 1 or less
    // gives 0, which skips steering and avoids dividing by a tiny speed.
    const float remaining = v.z > 1.0f ? (headPinZ() - p.z) / v.z : 0.0f;
    if (remaining > bot::kSteerUntil) {
        // Extends the present path in a straight line to the pins and compares it with the target.
        // A miss of 0.1 with 0.5 s left needs 0.2 more sideways speed, which at 0.01 per pixel is
        // 20 px before gain and cap.
        const float miss = plan_.targetX + steerBias_ - (p.x + v.x * remaining);
        const float vxPerPx = gesture::kSteerPerWidth / width();
        const float d =
            std::clamp(miss / remaining * bot::kSteerGain / vxPerPx, -bot::kSteerStepPx, bot::kSteerStepPx);
        move({pointer_.x + d, pointer_.y + bot::kSteerCreepPx});
    }
}

void BowlerBot::afterFrame() {
    mainScript& g = game_;
    if (!watching_ && g.shotStarted) {
        watching_ = true;
        // Player, ball number and bowler are taken at the start of the shot, because the result is
        // read after it ends, when the game may already have moved on.
        watchedPlayer_ = std::clamp(g.currentTurn, 0, match::kMaxPlayers - 1);
        watchedBall_ = g.throwNumber[static_cast<size_t>(watchedPlayer_)];
        watchedFirstBall_ = g.curShot == 0;
        watchedHuman_ = !g.aiPlaying;
        contactSeen_ = pocket_ = gutterSeen_ = false;
    }
    if (!watching_) return;
    if (!contactSeen_ && g.hitStarted) {
        contactSeen_ = true;
        const float x = g.node().position().x;
        // The absolute value counts the pocket on either side of the head pin, not just the side
        // aimed at.
        pocket_ = watchedFirstBall_ && std::abs(x) >= bot::kPocketFrom && std::abs(x) <= bot::kPocketTo;
        if (watchedFirstBall_ && watchedHuman_) {
            const int style = plan_.hook ? 0 : 1;
            // plan_ still belongs to this ball here, since only idle() replaces it. A hook whose
            // swing was dropped still counts as a hook.
            figures_.missSquares[style] += (x - plan_.targetX) * (x - plan_.targetX);
            figures_.aimedBalls[style] += 1;
        }
    }
    // Latched so that a trigger that stays set over several frames counts one gutter ball.
    if (!gutterSeen_ && g.enteredGutterballTrigger) {
        gutterSeen_ = true;
        ++gutters_[static_cast<size_t>(watchedPlayer_)];
    }
    // Below this point runs once per shot, on the first frame after it ends. The gutter count
    // above has already taken in the computer's balls and second balls, which the next test leaves
    // out.
    if (g.shotStarted) return;
    watching_ = false;
    if (!watchedHuman_ || !watchedFirstBall_ || watchedBall_ < 0 || watchedBall_ >= scoring::kBalls) return;
    const int pins =
        g.eachShotScoreArray[static_cast<size_t>(watchedPlayer_)][static_cast<size_t>(watchedBall_)];
    // A negative entry is not a pin count, so the ball stays out of the averages altogether.
    if (pins < 0) return;
    ++figures_.firstBalls;
    figures_.firstBallPins += pins;
    if (pocket_) {
        ++figures_.pocketBalls;
        figures_.pocketStrikes += pins == 10;
    }
}

} // namespace pvgame
