// Pins and the end of each shot: counting fallen pins, the sounds and the pocket push of the
// first pin contact, the end and gutter triggers, and the shot resolution that records the ball,
// clears or resets the rack, puts the ball back and passes the turn.
#include "match/mainScript.h"

#include "build_settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "records/store_keys.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace {
// One clip drawn uniformly from a list (null for an empty list).
std::shared_ptr<pv::AudioClip> pick(pv::Random& random,
                                    const std::vector<std::shared_ptr<pv::AudioClip>>& clips) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(random.range(0, static_cast<int>(clips.size())))];
}

void playOn(pv::AudioSource& source, const std::shared_ptr<pv::AudioClip>& clip) {
    if (clip) source.playOneShot(clip);
}
} // namespace

void mainScript::fallTriggerOnExit(int pinName) {
    if (pinName < 0 || pinName > 9) {
        pv::log("mainScript: fall reported for pin ", pinName, ", which is not one of pin0..pin9");
        return;
    }
    const size_t n = static_cast<size_t>(pinName);
    if (fallenArray[n] == 1) return;
    uiPinsDisplayObjArray[n]->setActive(false);
    fallenArray[n] = 1;
    ++totalFallenPins;
    recordShotFall(pinName);
    if (totalFallenPins == 10 && soundCheersEnabled)
        playOn(*thisAudioSource,
               pick(engine().random(), curShot == 0 ? strikeCheersSounds : spareCheersSounds));
}

void mainScript::onCollisionEnter(const pv::Collision& collision) {
    if (collision.tag() == "pinTag") recordShotContact(collision.node);
    // Only the first pin contact of a shot counts.
    if (collision.tag() != "pinTag" || hitStarted) return;
    pv::Random& random = engine().random();
    if (!strikeSoundPlayed && soundEnabled) {
        if (totalFallenPins > pins::kFewPinsSoundAfter) {
            playOn(*thisAudioSource, onePinFallSound);
        } else {
            playOn(*thisAudioSource, pick(random, strikeSounds));
            if (curShot == 0) playOn(*thisAudioSource, pick(random, strikeSounds));
        }
        strikeSoundPlayed = true;
    }
    hitStarted = true;

    // A ball that meets an untouched rack in the pocket scatters the pins a little more.
    const pv::Vec3 ball = node().position();
    if (totalFallenPins == 0 && std::abs(ball.x) > pins::kPocketFrom && std::abs(ball.x) < pins::kPocketTo) {
        // The strengths were tuned for a 50 Hz physics step; a force acts for one step, so scale
        // it to give the pins the same push at our step rate.
        const float stepScale = kTunedStep / time().fixedDeltaTime;
        for (pv::RigidBody* pin : pinsRigidbodyArray)
            pin->addExplosionForce(random.range(pins::kScatterFrom, pins::kScatterTo) * stepScale, ball,
                                   pins::kScatterRadius, pins::kScatterLift);
    }
}

void mainScript::onTriggerEnter(pv::Collider& other) {
    const std::string& name = other.node().name();
    if (name == "endTrigger" && !ballReachedEnd) {
        ballReachedEnd = true;
        shotDecided_ = false;
        pinsStillSince_ = -1;
        endReachedTime_ = time().timeSinceSceneLoad();
        // Practice keeps no sheet to show.
        if (!practiceActive()) showScorecard();
        scorecardShowingFromArrow = false;
        curTurnAnimTarget = 1;
        invoke(&mainScript::resetBall, pins::kResetSeconds);
        invoke(&mainScript::gutterballSoundInvoke, pins::kGutterSoundSeconds);
    }
    if (name == "gutterballTrigger") {
        enteredGutterballTrigger = true;
        ballGutterShadowObj->setActive(true);
    }
}

void mainScript::watchPinsSettle() {
    // The shot is decided once the standing pins have come to rest: the badge shows then, not
    // after the whole wait.
    if (!ballReachedEnd || shotDecided_) return;
    const float now = time().timeSinceSceneLoad();
    bool still = now - endReachedTime_ >= pins::kSettleMinSeconds;
    for (size_t i = 0; i < pinsArray.size() && still; ++i) {
        if (fallenArray[i] == 1 || !pinsArray[i]->activeInHierarchy()) continue;
        const pv::RigidBody& pin = *pinsRigidbodyArray[i];
        still = glm::length(pin.velocity()) < pins::kSettleSpeed &&
                glm::length(pin.angularVelocity()) < pins::kSettleSpin;
    }
    if (!still) {
        pinsStillSince_ = -1;
        return;
    }
    if (pinsStillSince_ < 0) pinsStillSince_ = now;
    if (now - pinsStillSince_ < pins::kSettleHoldSeconds) return;
    decideShot();
}

void mainScript::decideShot() {
    // The built-in test name scores every ball of the match as all ten down.
    if (playerNames[0] == pv::build::cheatName) totalFallenPins = 10;
    decideTerm();
    shotDecided_ = true;
    // The pins have settled (or the wait ran out): the recording of the ball is whole.
    finishShotPoses();
}

bool mainScript::skipShotWait() {
    // A tap once the shot is decided skips the rest of the wait.
    if (!ballReachedEnd || !shotDecided_ || !isInvoking(&mainScript::resetBall)) return false;
    cancelInvoke(&mainScript::resetBall);
    resetBall();
    return true;
}

void mainScript::gutterballSoundInvoke() {
    if (enteredGutterballTrigger && soundCheersEnabled && !gutterballSounds.empty())
        playOn(*thisAudioSource, gutterballSounds.front());
}

void mainScript::resetBall() {
    const size_t t = static_cast<size_t>(currentTurn);
    const bool inMatch = t < throwNumber.size() && curFrame >= 0 && curFrame <= 9;
    assert(inMatch && "a shot is resolved only inside a match");
    if (!inMatch) return;
    keepShotRecording();
    settleShot();
    // Every ball into the log, with the pins that stood for it and those it knocked down.
    const uint16_t standing = standingMask();
    uint16_t knocked = 0;
    for (size_t i = 0; i < fallenArray.size(); ++i)
        if (fallenArray[i] == 1 || totalFallenPins == 10)
            knocked = static_cast<uint16_t>(knocked | (1u << i));
    logBall(standing, knocked);
    if (practiceActive()) {
        finishPracticeBall(standing, knocked);
        return;
    }
    recordShot();
    parkBallAndCamera();
    switchTurn();
    showCardAfterShot();
    // The ball takes the look of whoever bowls next (a random-ball player: a new one each ball).
    setBallForPlayer();
}

void mainScript::settleShot() {
    ballRollingAudioSource->stop();
    // The badge came up when the pins settled, unless the wait ran out first.
    if (!shotDecided_) decideShot();
    shotDecided_ = false;
    if (playerNames[0] == pv::build::cheatName) totalFallenPins = 10;
}

void mainScript::recordShot() {
    match::Match m = matchState();
    const match::BallResult r = match::resolveBall(m);
    if (r.ball == scoring::Ball::Refused) {
        // The sheet has 21 balls; a ball beyond it means the game should already be over.
        pv::log("mainScript: no room on player ", currentTurn, "'s sheet for ball ",
                throwNumber[static_cast<size_t>(currentTurn)], "; ball not recorded");
        return;
    }
    // Fallen pins vanish; standing ones stay exactly where they are, even askew.
    if (r.ball == scoring::Ball::FirstOpen) hideFallenPins();
    storeMatch(m);
    if (r.ball == scoring::Ball::Spare && playerCount == 1)
        countUp(totalSparesVal, store_keys::kTotalSparesVal);
    if (r.rackReset) resetRack();
    if (r.ball == scoring::Ball::Strike && playerCount == 1)
        countUp(totalStrikesVal, store_keys::kTotalStrikesVal);
    afterScoring(r.scoring);
}

void mainScript::hideFallenPins() {
    for (size_t i = 0; i < fallenArray.size(); ++i)
        if (fallenArray[i] == 1) pinsArray[i]->setActive(false);
}

void mainScript::parkBallAndCamera() {
    tapStarted = false;
    shotStarted = false;
    hitStarted = false;
    ballReachedEnd = false;
    parkBall();
    // The view comes back with the ball in one cut (a glide back would pass through it).
    cutCameraToBall();
    ballGutterShadowObj->setActive(false);
}

void mainScript::showCardAfterShot() {
    // A finished game keeps its completed card in view until the game-over screen.
    if (bGameComplete) return;
    if (aiPlaying)
        hideScorecard();
    else if (gameMode == VS_CPU)
        invoke(&mainScript::scorecardHideInvoke, menu::kCardAfterShotSeconds);
}

void mainScript::resetPins() {
    match::Match m = matchState();
    const match::Step step = match::scoreRack(m);
    storeMatch(m);
    resetRack();
    afterScoring(step);
}

void mainScript::resetRack() {
    fallenArray.fill(0);
    for (size_t i = 0; i < pinsArray.size(); ++i) {
        pinsArray[i]->setActive(true);
        pv::RigidBody& body = *pinsRigidbodyArray[i];
        body.setVelocity(pv::Vec3(0));
        body.setAngularVelocity(pv::Vec3(0));
        body.setRotation(pv::Quat(1, 0, 0, 0));
        body.setPosition(pinPosArray[i]);
        uiPinsDisplayObjArray[i]->setActive(true);
    }
}

void mainScript::parkBall() {
    thisRigidbody->setVelocity(pv::Vec3(0));
    thisRigidbody->setAngularVelocity(pv::Vec3(0));
    thisRigidbody->setPosition(ballStartPos);
}

void mainScript::switchTurn() {
    match::Match m = matchState();
    match::switchTurn(m);
    currentTurn = m.currentTurn;
    curFrame = m.curFrame;
}
