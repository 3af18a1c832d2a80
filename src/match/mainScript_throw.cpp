// The one-finger throw: a press in the tap strip drags the ball sideways, an upward swipe throws
// it (height, speed and sideways offset of the swipe set its velocity, with a random factor), and
// the ball curves in one of two styles: a hook carried by the swipe itself, or steering by the
// finger after the throw. The ball-motion step keeps the ball on the lane, spins its mesh and
// sets the rolling sound.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "match/gesture_tuning.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "platform/render/ray.h"

#include <algorithm>
#include <cmath>

using namespace gesture;

void mainScript::throwInput() {
    pv::Input& in = input();
    const pv::Vec2 pointer = in.pointerPosition();
    const float now = time().timeSinceSceneLoad();

    if (in.pointerDownThisFrame()) pressInput(pointer, now);
    if (in.pointerUpThisFrame()) doubleTapInput(pointer, now);
    hookTrailInput(pointer);
    if (in.pointerUpThisFrame()) releaseInput(pointer, now);
    if (!shotStarted && tapStarted) aimInput(pointer, now);
    if (shotStarted) spinInput(pointer);
}

void mainScript::pressInput(pv::Vec2 pointer, float now) {
    // Only the tap strip starts a tap, and never the pause corner.
    const bool inPauseCorner = pointer.x <= pauseBtnSize && pointer.y <= pauseBtnSize;
    if (!inPauseCorner && pointer.y < TAP_RECT_HEIGHT) {
        tapStarted = true;
        prevX = pointer.x;
        tapStartPos = pointer;
        tapStartTime = now;
    }
    if (!spinAfterThrow) spinTouchStartX = spinTouchMinX = spinTouchMaxX = pointer.x;
}

void mainScript::doubleTapInput(pv::Vec2 pointer, float now) {
    // The tap that put the scorecard away does not start a double tap.
    if (scorecardDismissTap_) {
        scorecardDismissTap_ = false;
        doubleTapFirstTapTime = -10.0f;
        return;
    }
    if (tapStarted && now - doubleTapFirstTapTime < kDoubleTapTime &&
        glm::distance(pointer, tapStartPos) < kDoubleTapDistance && isOnBall(pointer)) {
        requestBallSelection();
        tapStarted = false;
    }
    doubleTapFirstTapTime = now;
}

bool mainScript::isOnBall(pv::Vec2 pointer) {
    const pv::Ray ray = cameraObjCamera->screenPointToRay(pointer);
    pv::RaycastHit hit;
    return scene().system<pv::PhysicsWorld>().raycast(ray.origin, ray.direction, 100.0f, hit) && hit.node &&
           hit.node == thisTransform;
}

void mainScript::hookTrailInput(pv::Vec2 pointer) {
    // Hook style: the trail follows the finger and the swipe's extremes are tracked.
    const bool trailFollows = !spinAfterThrow && !shotStarted && tapStarted && input().pointerHeld();
    if (trailFollows != touchTrailEffect->isPlaying()) {
        if (trailFollows)
            touchTrailEffect->play();
        else
            touchTrailEffect->stop();
    }
    if (!trailFollows) return;
    touchTrailObjTransform->setPosition(
        cameraObjCamera->screenToWorldPoint(pv::Vec3(pointer.x, pointer.y, 5.0f)));
    spinTouchMinX = std::min(spinTouchMinX, pointer.x);
    spinTouchMaxX = std::max(spinTouchMaxX, pointer.x);
}

void mainScript::releaseInput(pv::Vec2 pointer, float now) {
    // A release above the strip throws; every release ends the tap.
    if (tapStarted && pointer.y > TAP_RECT_HEIGHT) {
        tapEndPos = pointer;
        tapEndTime = now;
        if (!spinAfterThrow) measureSpin(pointer.x);
        throwTheBall();
    }
    tapStarted = false;
}

void mainScript::aimInput(pv::Vec2 pointer, float now) {
    // Dragging inside the strip moves the ball sideways and rolls its mesh.
    const float dt = time().deltaTime;
    const float width = static_cast<float>(std::max(screenWidth, 1));
    if (input().pointerHeld() && pointer.y < TAP_RECT_HEIGHT) {
        curX = pointer.x;
        if (curX != prevX) {
            const float d = std::clamp(curX - prevX, -kMaxDragStep, kMaxDragStep);
            ExtensionMethods::AddPosition(node(), dt * d * kDragFactor / width, 0, 0);
            const float x = node().position().x;
            if (x > -ballOffsetLimit && x < ballOffsetLimit)
                innerMeshTransform->rotate(pv::Vec3(0, 0, dt * d * (kMeshTurn / width)), pv::Space::World);
            prevX = curX;
        }
    }
    const float x = node().position().x;
    if (x < -ballOffsetLimit || x > ballOffsetLimit)
        ExtensionMethods::SetPositionX(node(), std::clamp(x, -ballOffsetLimit, ballOffsetLimit));
    // Steering style throws as soon as the finger has risen far enough, still held down.
    if (spinAfterThrow && pointer.y - tapStartPos.y > TAP_RECT_HEIGHT) {
        tapEndPos = pointer;
        tapEndTime = now;
        throwTheBall();
    }
}

void mainScript::spinInput(pv::Vec2 pointer) {
    // After the throw: steering by the finger, or the steady hook.
    pv::Input& in = input();
    const float dt = time().deltaTime;
    pv::Vec3 v = thisRigidbody->velocity();
    if (!spinAfterThrow) {
        v.x += spinValue * dt;
        thisRigidbody->setVelocity(v);
        return;
    }
    if (in.pointerDownThisFrame()) prevX = pointer.x;
    if (!in.pointerHeld()) return;
    curX = pointer.x;
    if (curX == prevX) return;
    const float width = static_cast<float>(std::max(screenWidth, 1));
    v.x += dt * std::clamp(curX - prevX, -kMaxDragStep, kMaxDragStep) * kSteering / width;
    thisRigidbody->setVelocity(v);
    prevX = curX;
}

void mainScript::measureSpin(float endX) {
    const float width = static_cast<float>(std::max(screenWidth, 1));
    spinTouchEndX = endX;
    const float start = spinTouchStartX, lo = spinTouchMinX, hi = spinTouchMaxX;
    if (lo < endX && lo < start) {
        // Swung left and came back: aim at the turning point, curve right.
        tapEndPos.x = lo;
        spinValue = (endX - lo) / width * kHookSpin;
    } else if (hi > start && hi > endX) {
        // Swung right and came back: curve left.
        tapEndPos.x = hi;
        spinValue = (endX - hi) / width * kHookSpin;
    } else {
        spinValue = 0;
    }
}

void mainScript::throwTheBall() {
    if (shotStarted) return;
    shootForce = tapEndPos.y - tapStartPos.y;
    if (shootForce < static_cast<float>(forceCancel)) return;

    strikeSoundPlayed = false;
    tapStarted = false;
    hitStarted = false;
    ballReachedEnd = false;
    enteredGutterballTrigger = false;
    shotStarted = true;

    countUp(totalThrowsVal, "totalThrowsVal");

    // A quick swipe is a fast ball; the random factor keeps two equal swipes apart.
    const float duration = std::min(tapEndTime - tapStartTime, 1.0f);
    const float base = shootForce / std::max(TAP_RECT_HEIGHT, 1.0f) * static_cast<float>(SHOOT_FORCE) + 20.0f;
    const float r = engine().random().range(0.5f, 1.0f);
    const float k = std::abs(duration - 1.0f) * r;
    tapEndDuration = k;
    const float speed =
        std::min(std::max(k * base, static_cast<float>(minForce)), static_cast<float>(maxForce));
    shootForce = speed;
    shootAngle = (tapEndPos.x - tapStartPos.x) / static_cast<float>(std::max(screenWidth, 1));

    thisRigidbody->setVelocity(pv::Vec3(shootAngle * static_cast<float>(MAX_SHOOT_ANGLE), 0, speed));
    startRollingSound();
}

void mainScript::ballMotionStep() {
    const pv::Vec3 v = thisRigidbody->velocity();
    const float speed = glm::length(v);
    // The turn per step was chosen for a 50 Hz step; keep the same spin per second.
    const float stepScale = time().fixedDeltaTime / kTunedStep;
    if (speed > 0.2f)
        innerMeshTransform->rotate(pv::Vec3(v.z * 1.5f, 0, -v.x * 1.5f) * stepScale, pv::Space::World);
    // The ball cannot hop above the lane until it has reached the pit.
    if (!ballReachedEnd && node().position().y > 1.0f) ExtensionMethods::SetPositionY(node(), 1.0f);
    if (soundEnabled && speed > 0.001f)
        ballRollingAudioSource->setVolume(std::clamp(speed / 20.0f, 0.0f, 1.0f));
}
