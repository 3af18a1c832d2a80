// The one-finger throw: a press in the tap strip drags the ball sideways, an upward swipe throws
// it (height, speed and sideways offset of the swipe set its velocity, with a random factor), and
// the ball curves in one of two styles: a hook carried by the swipe itself, or steering by the
// finger after the throw. The ball-motion step keeps the ball on the lane, spins its mesh and
// sets the rolling sound.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "match/tuning.h"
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
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "records/store_keys.h"

#include <algorithm>
#include <cmath>

using namespace gesture;

void mainScript::fitTapStrip() {
    // The window has changed shape: the strip, the pause corner and the width that scales a
    // swipe are the interface column's, as the canvas lays it out.
    const int w = engine().screenWidth(), h = engine().screenHeight();
    stripFitFor_ = {w, h};
    const glm::ivec4 column = mainCanvas->clipRect(w, h);
    stripLeft_ = column.z >= 0 ? static_cast<float>(column.x) : 0.0f;
    screenWidth = column.z >= 0 ? column.z : w;
    screenMul = static_cast<float>(screenWidth) / screenRefWidth;
    TAP_RECT_HEIGHT = static_cast<float>(h) / gesture::kTapStripDivisor;
    pauseBtnSize = static_cast<float>(screenWidth) / gesture::kPauseCornerDivisor;
}

// The pointer's events of the frame, each where and in the order it happened: a quick swipe
// whose press, moves and release share one frame throws like a slow one.
void mainScript::throwInput() {
    pv::Input& in = input();
    const float now = time().timeSinceSceneLoad();
    bool held = in.pointerHeldAtFrameStart();
    for (const pv::PointerEvent& e : in.pointerEvents()) {
        switch (e.kind) {
        case pv::PointerEvent::Kind::Down:
            held = true;
            pressInput(e.position, now);
            break;
        case pv::PointerEvent::Kind::Move:
            if (held && !pressTaken_) dragInput(e.position, now);
            break;
        case pv::PointerEvent::Kind::Up:
            held = false;
            if (pressTaken_) {
                pressTaken_ = false;
                break;
            }
            doubleTapInput(e.position, now);
            releaseInput(e.position, now);
            break;
        }
    }
    // A finger resting at the foot of its swipe has not started the swipe yet.
    if (held && in.pointerPosition().y <= swipeStartPos.y) swipeStartTime = now;
    hookTrailInput(in.pointerPosition(), held);
    // The hook pulls the rolling ball every frame.
    if (shotStarted && !spinAfterThrow) {
        pv::Vec3 v = thisRigidbody->velocity();
        v.x += spinValue * time().deltaTime;
        thisRigidbody->setVelocity(v);
    }
}

bool mainScript::isOnControl(pv::Vec2 pointer) {
    return scene().system<pv::UiSystem>().controlAt(pointer) != nullptr;
}

void mainScript::pressInput(pv::Vec2 pointer, float now) {
    // A press on a button is the button's alone; a press once the shot is decided skips the
    // rest of its wait and is no start of a throw.
    pressTaken_ = isOnControl(pointer) || skipShotWait();
    if (pressTaken_) return;
    // The tap strip or the ball itself starts a tap, never the pause corner.
    // The strip is the interface column's (beside it, in a wide window, is only the lane).
    const bool inColumn =
        pointer.x >= stripLeft_ && pointer.x <= stripLeft_ + static_cast<float>(screenWidth);
    const bool inPauseCorner = pointer.x - stripLeft_ <= pauseBtnSize && pointer.y <= pauseBtnSize;
    if (!inPauseCorner && ((inColumn && pointer.y < TAP_RECT_HEIGHT) || isOnBall(pointer))) {
        tapStarted = true;
        prevX = pointer.x;
        tapStartPos = pointer;
        tapStartTime = now;
    }
    swipeStartPos = pointer;
    swipeStartTime = now;
    if (!spinAfterThrow) spinTouchStartX = spinTouchMinX = spinTouchMaxX = pointer.x;
    // Steering measures from the new press.
    if (shotStarted) prevX = pointer.x;
}

void mainScript::dragInput(pv::Vec2 pointer, float now) {
    // The swipe's speed counts from its foot: the lowest point the finger has not gone below
    // since, where it was last seen (sideways aiming there does not count).
    if (pointer.y <= swipeStartPos.y) {
        swipeStartPos = pointer;
        swipeStartTime = now;
    }
    const float width = static_cast<float>(std::max(screenWidth, 1));
    if (shotStarted) {
        if (spinAfterThrow) {
            steerBall((pointer.x - prevX) / width);
            prevX = pointer.x;
        }
        return;
    }
    if (!tapStarted) return;
    if (!spinAfterThrow) {
        spinTouchMinX = std::min(spinTouchMinX, pointer.x);
        spinTouchMaxX = std::max(spinTouchMaxX, pointer.x);
    }
    // Dragging inside the strip moves the ball sideways.
    if (pointer.y < TAP_RECT_HEIGHT) {
        curX = pointer.x;
        aimBall((curX - prevX) / width);
        prevX = curX;
    }
    // Steering style throws as soon as the finger has risen far enough, still held down.
    if (spinAfterThrow && pointer.y - tapStartPos.y > TAP_RECT_HEIGHT) {
        tapEndPos = pointer;
        tapEndTime = now;
        throwTheBall();
    }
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

void mainScript::hookTrailInput(pv::Vec2 pointer, bool held) {
    // Hook style: the trail follows the finger.
    const bool trailFollows = !spinAfterThrow && !shotStarted && tapStarted && held;
    if (trailFollows != touchTrailEffect->isPlaying()) {
        if (trailFollows)
            touchTrailEffect->play();
        else
            touchTrailEffect->stop();
    }
    if (!trailFollows) return;
    touchTrailObjTransform->setPosition(
        cameraObjCamera->screenToWorldPoint(pv::Vec3(pointer.x, pointer.y, gesture::kTrailDepth)));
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

void mainScript::aimBall(float widths) {
    // The ball moves by the drag's distance (never by time), up to the side of the lane, and
    // its mesh rolls along while it is free to move.
    if (shotStarted || widths == 0) return;
    ExtensionMethods::AddPosition(node(), widths * kAimPerWidth, 0, 0);
    const float x = node().position().x;
    if (x > -ballOffsetLimit && x < ballOffsetLimit)
        innerMeshTransform->rotate(pv::Vec3(0, 0, widths * kMeshTurnPerWidth), pv::Space::World);
    else
        ExtensionMethods::SetPositionX(node(), std::clamp(x, -ballOffsetLimit, ballOffsetLimit));
}

void mainScript::steerBall(float widths) {
    if (!shotStarted || widths == 0) return;
    pv::Vec3 v = thisRigidbody->velocity();
    v.x += widths * kSteerPerWidth;
    thisRigidbody->setVelocity(v);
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
    // The upward swipe itself sets the speed: its height and time count from where it began
    // rising, not from the press (time spent aiming first is no slower ball).
    const float rise = tapEndPos.y - swipeStartPos.y;
    if (rise < static_cast<float>(forceCancel)) return;
    ThrowShape shape;
    shape.rise = rise / std::max(TAP_RECT_HEIGHT, 1.0f);
    shape.seconds = tapEndTime - swipeStartTime;
    shape.sideways = (tapEndPos.x - tapStartPos.x) / static_cast<float>(std::max(screenWidth, 1));
    shape.hook = spinAfterThrow ? 0.0f : spinValue;
    launchBall(shape);
}

bool mainScript::launchBall(const ThrowShape& shape) {
    if (shotStarted) return false;
    strikeSoundPlayed = false;
    tapStarted = false;
    hitStarted = false;
    ballReachedEnd = false;
    enteredGutterballTrigger = false;
    shotStarted = true;

    // Practice throws are no game's.
    if (!practiceActive()) countUp(totalThrowsVal, store_keys::kTotalThrowsVal);

    float k = 0;
    const float speed = throwSpeed(shape, engine().random().range(0.5f, 1.0f), k);
    tapEndDuration = k;
    shootForce = speed;
    shootAngle = shape.sideways;
    spinValue = shape.hook;

    thisRigidbody->setVelocity(pv::Vec3(shootAngle * static_cast<float>(MAX_SHOOT_ANGLE), 0, speed));
    beginShotRecording();
    startRollingSound();
    return true;
}

void mainScript::ballMotionStep() {
    const pv::Vec3 v = thisRigidbody->velocity();
    const float speed = glm::length(v);
    // The turn per step was chosen for a 50 Hz step; keep the same spin per second.
    const float stepScale = time().fixedDeltaTime / kTunedStep;
    if (speed > ball::kSpinFrom)
        innerMeshTransform->rotate(
            pv::Vec3(v.z * ball::kSpinPerSpeed, 0, -v.x * ball::kSpinPerSpeed) * stepScale, pv::Space::World);
    // The ball cannot hop above the lane until it has reached the pit.
    if (!ballReachedEnd && node().position().y > 1.0f) ExtensionMethods::SetPositionY(node(), 1.0f);
    if (soundEnabled && speed > ball::kSilentSpeed)
        ballRollingAudioSource->setVolume(std::clamp(speed / ball::kLoudSpeed, 0.0f, 1.0f));
}
