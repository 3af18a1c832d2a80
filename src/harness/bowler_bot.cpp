#include "harness/bowler_bot.h"

#include "match/mainScript.h"
#include "match/tuning.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

namespace pvgame {

namespace {
// A release this soon after the previous one, near its press, would read as a double tap.
constexpr int kMinFramesBetweenReleases = 24;
// The bot's guess of a fast ball's speed, used only to plan a hook.
constexpr float kPlannedSpeed = 68.0f;
} // namespace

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

namespace {
// How far a throw strays from the plan: 1 is a steady league bowler, larger is more human.
constexpr float kAimError = 5.0f;
// Where a first ball should meet the rack: between the head pin and the 3 (or the 2), the spot
// that strikes most often.
constexpr float kPocketX = 0.65f;
} // namespace

void BowlerBot::plan() {
    const float W = width();
    const pv::Vec3 ball = game_.node().position();
    plan_ = Plan{};
    plan_.hook = uniform(0, 1) < 0.5f;
    game_.spinAfterThrow = !plan_.hook;
    (plan_.hook ? figures_.hookBalls : figures_.steeredBalls) += 1;

    const bool firstBall = game_.curShot == 0;
    if (firstBall) {
        plan_.targetX = pocketSide_ * kPocketX;
    } else {
        // The front of what is left: the nearest standing pins, a row deep.
        float frontZ = 1e9f;
        for (size_t i = 0; i < 10; ++i)
            if (game_.fallenArray[i] == 0 && game_.pinsArray[i])
                frontZ = std::min(frontZ, game_.pinsArray[i]->position().z);
        float sum = 0;
        int n = 0;
        for (size_t i = 0; i < 10; ++i)
            if (game_.fallenArray[i] == 0 && game_.pinsArray[i] &&
                game_.pinsArray[i]->position().z < frontZ + 3.0f) {
                sum += game_.pinsArray[i]->position().x;
                ++n;
            }
        plan_.targetX = n ? sum / static_cast<float>(n) : 0.0f;
    }

    const float T = std::max(headPinZ() - ball.z, 1.0f) / kPlannedSpeed;
    const float limit = game_.ballOffsetLimit - 0.1f;
    if (plan_.hook && firstBall) {
        // Start near the middle, leave outward, curve back into the pocket.
        const float S = uniform(3.0f, 6.0f);
        const float x0 = std::clamp(gaussian(0.3f), -1.2f, 1.2f);
        const float s = -pocketSide_ * S;
        const float vx = (plan_.targetX - x0 - 0.5f * s * T * T) / T;
        plan_.startX = std::clamp(x0 + gaussian(0.12f * kAimError), -limit, limit);
        plan_.swingPx = vx * W / static_cast<float>(mainScript::MAX_SHOOT_ANGLE) + gaussian(3.0f * kAimError);
        plan_.returnPx = S * W / gesture::kHookSpin * (1.0f + gaussian(0.1f * kAimError));
        if (plan_.swingPx * pocketSide_ < 2.0f) plan_.swingPx = plan_.returnPx = 0;
        plan_.swipeFrames = std::uniform_int_distribution<int>(9, 14)(rng_);
    } else {
        plan_.startX = std::clamp(plan_.targetX + gaussian(0.18f * kAimError), -limit, limit);
        plan_.straightPx = gaussian(4.0f * kAimError);
        plan_.swipeFrames = plan_.hook ? std::uniform_int_distribution<int>(9, 14)(rng_)
                                       : std::uniform_int_distribution<int>(5, 8)(rng_);
    }
    steerBias_ = gaussian(0.1f * kAimError);
}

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
    case Phase::Rolling:
        // The shot is decided (or over): the next ball, or a tap that goes on to it.
        if ((!game_.shotStarted && !game_.ballReachedEnd) || game_.shotDecided()) {
            phase_ = Phase::Idle;
            wait_ = 10;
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
    return std::clamp(x, left + width() / gesture::kPauseCornerDivisor + 10.0f, left + width() - 10.0f);
}

void BowlerBot::tap(pv::Vec2 p, int holdFrames, int thenWait) {
    press(p);
    releaseAt_ = frame_ + holdFrames;
    wait_ = thenWait;
}

void BowlerBot::idle() {
    const mainScript& g = game_;
    if (mainScript::curScreen == screens::kHelp) {
        // Dismiss the help page with a short tap.
        tap({centreX(), height() * 0.5f}, 3, 30);
        return;
    }
    if (mainScript::curScreen == "InGame" && g.ballReachedEnd && g.shotDecided() && !g.aiPlaying &&
        !g.bGamePaused) {
        // The pins have settled: a tap goes on to the next ball at once.
        tap({centreX() + gaussian(30.0f), height() * uniform(0.4f, 0.55f)}, 4, 10);
        return;
    }
    const bool cardIn = g.scorecardActive && g.scorecardAnimTarget == 0 && g.scorecardAnimValue < 0.02f;
    if (cardIn && mainScript::curScreen == screens::kInGame && g.gameMode == mainScript::NORMAL &&
        !g.ballReachedEnd && !g.bGameComplete && !g.bGamePaused) {
        // A look at the card, then a tap above the throwing strip puts it away.
        tap({centreX() + gaussian(30.0f), height() * uniform(0.4f, 0.55f)}, 4, 10);
        return;
    }
    if (!myTurnToBowl()) return;
    plan();
    const float dx = plan_.startX - g.node().position().x;
    phase_ = std::abs(dx) > 0.03f ? Phase::Aim : Phase::Gap;
    step_ = 0;
    wait_ = std::max(std::uniform_int_distribution<int>(15, 45)(rng_),
                     lastRelease_ + kMinFramesBetweenReleases - frame_);
}

void BowlerBot::aim() {
    // The ball follows a sideways drag in the tap strip.
    const float unitsPerPx = gesture::kAimPerWidth / width();
    const float dx = plan_.startX - game_.node().position().x;
    if (step_ == 0) {
        const float span = dx / unitsPerPx;
        press({clearOfPauseCorner(centreX() - span * 0.5f), height() * 0.12f});
    } else if (std::abs(dx) < 0.03f || step_ > 150 || game_.shotStarted) {
        release(pointer_);
        phase_ = Phase::Gap;
        step_ = 0;
        wait_ = std::uniform_int_distribution<int>(kMinFramesBetweenReleases, 40)(rng_);
        return;
    } else {
        float d = std::clamp(dx / unitsPerPx * 0.8f, -16.0f, 16.0f);
        if (std::abs(d) < 1.0f) d = d < 0 ? -1.0f : 1.0f;
        move({pointer_.x + d, pointer_.y});
    }
    ++step_;
}

void BowlerBot::startSwipe() {
    phase_ = Phase::Swipe;
    step_ = 0;
    swipeStart_ = {clearOfPauseCorner(centreX() + gaussian(20.0f)), height() * 0.10f};
    press(swipeStart_);
}

void BowlerBot::swipe() {
    ++step_;
    const int F = plan_.swipeFrames;
    if (step_ > F) {
        if (plan_.hook) {
            release(pointer_);
            phase_ = Phase::Rolling;
        } else {
            phase_ = Phase::Steer;
            step_ = 0;
            steerFrames_ = std::uniform_int_distribution<int>(12, 24)(rng_);
        }
        return;
    }
    const float u = static_cast<float>(step_) / static_cast<float>(F);
    float x = swipeStart_.x;
    const float y = swipeStart_.y + (plan_.hook ? 0.68f : 0.62f) * height() * u;
    if (plan_.hook && plan_.swingPx != 0) {
        // Straight up out of the strip, swing out to the turning point, come back.
        const float side = plan_.swingPx > 0 ? 1.0f : -1.0f;
        if (u > 0.7f)
            x += plan_.swingPx - side * plan_.returnPx * (u - 0.7f) / 0.3f;
        else if (u > 0.35f)
            x += plan_.swingPx * (u - 0.35f) / 0.35f;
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
    const float remaining = v.z > 1.0f ? (headPinZ() - p.z) / v.z : 0.0f;
    if (remaining > 0.08f) {
        const float miss = plan_.targetX + steerBias_ - (p.x + v.x * remaining);
        const float vxPerPx = gesture::kSteerPerWidth / width();
        const float d = std::clamp(miss / remaining * 0.5f / vxPerPx, -12.0f, 12.0f);
        move({pointer_.x + d, pointer_.y + 2.0f});
    }
}

void BowlerBot::afterFrame() {
    mainScript& g = game_;
    if (!watching_ && g.shotStarted) {
        watching_ = true;
        watchedPlayer_ = std::clamp(g.currentTurn, 0, 3);
        watchedBall_ = g.throwNumber[static_cast<size_t>(watchedPlayer_)];
        watchedFirstBall_ = g.curShot == 0;
        watchedHuman_ = !g.aiPlaying;
        contactSeen_ = pocket_ = gutterSeen_ = false;
    }
    if (!watching_) return;
    if (!contactSeen_ && g.hitStarted) {
        contactSeen_ = true;
        const float x = g.node().position().x;
        pocket_ = watchedFirstBall_ && std::abs(x) >= 0.4f && std::abs(x) <= 1.2f;
        if (watchedFirstBall_ && watchedHuman_) {
            const int style = plan_.hook ? 0 : 1;
            figures_.missSquares[style] += (x - plan_.targetX) * (x - plan_.targetX);
            figures_.aimedBalls[style] += 1;
        }
    }
    if (!gutterSeen_ && g.enteredGutterballTrigger) {
        gutterSeen_ = true;
        ++gutters_[static_cast<size_t>(watchedPlayer_)];
    }
    if (g.shotStarted) return;
    watching_ = false;
    if (!watchedHuman_ || !watchedFirstBall_ || watchedBall_ < 0 || watchedBall_ > 20) return;
    const int pins =
        g.eachShotScoreArray[static_cast<size_t>(watchedPlayer_)][static_cast<size_t>(watchedBall_)];
    if (pins < 0) return;
    ++figures_.firstBalls;
    figures_.firstBallPins += pins;
    if (pocket_) {
        ++figures_.pocketBalls;
        figures_.pocketStrikes += pins == 10;
    }
}

} // namespace pvgame
