// The one-finger throw: a press in the tap strip drags the ball sideways, an upward swipe throws
// it (height, speed and sideways offset of the swipe set its velocity, with a random factor), and
// the ball curves in one of two styles: a hook carried by the swipe itself, or steering by the
// finger after the throw. A quick second tap on the ball opens the ball selection instead.
// The ball-motion step keeps the ball on the lane, spins its mesh and sets the rolling sound.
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
    const float dt = time().deltaTime;
    const float width = static_cast<float>(std::max(screenWidth, 1));

    // Press: only the tap strip starts a tap, and never the pause corner.
    if (in.pointerDownThisFrame()) {
        const bool inPauseCorner = pointer.x <= pauseBtnSize && pointer.y <= pauseBtnSize;
        if (!inPauseCorner && pointer.y < TAP_RECT_HEIGHT) {
            tapStarted = true;
            prevX = pointer.x;
            tapStartPos = pointer;
            tapStartTime = now;
        }
        if (!spinAfterThrow) spinTouchStartX = spinTouchMinX = spinTouchMaxX = pointer.x;
    }

    // Double tap on the ball opens the ball selection.
    if (in.pointerUpThisFrame()) {
        if (tapStarted && now - doubleTapFirstTapTime < kDoubleTapTime &&
            glm::distance(pointer, tapStartPos) < kDoubleTapDistance && cameraObjCamera) {
            const pv::Ray ray = cameraObjCamera->screenPointToRay(pointer);
            pv::RaycastHit hit;
            if (scene().system<pv::PhysicsWorld>().raycast(ray.origin, ray.direction, 100.0f, hit) &&
                hit.node && hit.node->name() == "ball") {
                switchScreen("BallSelect");
                doThisAfterAnim("showBallSelection");
                bBallSelectionActive = true;
                tapStarted = false;
            }
        }
        doubleTapFirstTapTime = now;
    }

    // Hook style: the trail follows the finger and the swipe's extremes are tracked.
    const bool trailFollows = !spinAfterThrow && !shotStarted && tapStarted && in.pointerHeld();
    if (touchTrailEffect && trailFollows != touchTrailEffect->isPlaying()) {
        if (trailFollows)
            touchTrailEffect->play();
        else
            touchTrailEffect->stop();
    }
    if (trailFollows) {
        if (touchTrailObjTransform && cameraObjCamera)
            touchTrailObjTransform->setPosition(
                cameraObjCamera->screenToWorldPoint(pv::Vec3(pointer.x, pointer.y, 5.0f)));
        spinTouchMinX = std::min(spinTouchMinX, pointer.x);
        spinTouchMaxX = std::max(spinTouchMaxX, pointer.x);
    }

    // Release above the strip throws; every release ends the tap.
    if (in.pointerUpThisFrame()) {
        if (tapStarted && pointer.y > TAP_RECT_HEIGHT) {
            tapEndPos = pointer;
            tapEndTime = now;
            if (!spinAfterThrow) measureSpin(pointer.x);
            throwTheBall();
        }
        tapStarted = false;
    }

    // Aiming: dragging inside the strip moves the ball sideways.
    if (!shotStarted && tapStarted) {
        if (in.pointerHeld() && pointer.y < TAP_RECT_HEIGHT) {
            curX = pointer.x;
            if (curX != prevX) {
                const float d = std::clamp(curX - prevX, -kMaxDragStep, kMaxDragStep);
                ExtensionMethods::AddPosition(node(), dt * d * kDragFactor / width, 0, 0);
                const float x = node().position().x;
                if (x > -ballOffsetLimit && x < ballOffsetLimit && innerMeshTransform)
                    innerMeshTransform->rotate(pv::Vec3(0, 0, dt * d * (kMeshTurn / width)),
                                               pv::Space::World);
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

    // After the throw: steering by the finger, or the steady hook.
    if (shotStarted && thisRigidbody) {
        if (spinAfterThrow) {
            if (in.pointerDownThisFrame()) prevX = pointer.x;
            if (in.pointerHeld()) {
                curX = pointer.x;
                if (curX != prevX) {
                    pv::Vec3 v = thisRigidbody->velocity();
                    v.x += dt * std::clamp(curX - prevX, -kMaxDragStep, kMaxDragStep) * kSteering / width;
                    thisRigidbody->setVelocity(v);
                    prevX = curX;
                }
            }
        } else {
            pv::Vec3 v = thisRigidbody->velocity();
            v.x += spinValue * dt;
            thisRigidbody->setVelocity(v);
        }
    }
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

    ++totalThrowsVal;
    storeInt("totalThrowsVal", totalThrowsVal);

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

    if (thisRigidbody)
        thisRigidbody->setVelocity(pv::Vec3(shootAngle * static_cast<float>(MAX_SHOOT_ANGLE), 0, speed));
    startRollingSound();
}

void mainScript::ballMotionStep() {
    if (!thisRigidbody) return;
    const pv::Vec3 v = thisRigidbody->velocity();
    const float speed = glm::length(v);
    // The turn per step was chosen for a 50 Hz step; keep the same spin per second.
    const float stepScale = time().fixedDeltaTime / kTunedStep;
    if (speed > 0.2f && innerMeshTransform)
        innerMeshTransform->rotate(pv::Vec3(v.z * 1.5f, 0, -v.x * 1.5f) * stepScale, pv::Space::World);
    // The ball cannot hop above the lane until it has reached the pit.
    if (!ballReachedEnd && node().position().y > 1.0f) ExtensionMethods::SetPositionY(node(), 1.0f);
    if (soundEnabled && speed > 0.001f && ballRollingAudioSource)
        ballRollingAudioSource->setVolume(std::clamp(speed / 20.0f, 0.0f, 1.0f));
}
