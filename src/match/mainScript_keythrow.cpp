// The throw from keys and game pads, through the same moves as the finger's gesture: Left/Right
// place the waiting ball (aimBall), holding Space fills the power meter and its release throws
// (launchBall, with the game's speed limits and random factor), and Left/Right while the ball
// rolls steer it (steerBall) in the steering style. In the hook style the curve is part of the
// throw, as the finger's swing is: Left/Right while Space is held set it, shown under the meter,
// and the rolling ball then curves by itself. A game pad's stick, d-pad and A come as the same keys.
#include "match/mainScript.h"

#include "match/tuning.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

using namespace gesture;

bool mainScript::keyPressTaken() {
    if (skipShotWait()) return true;
    // The scorecard, fully in, goes as a tap below it makes it go.
    if (scorecardActive && !ballReachedEnd && scorecardAnimValue < menu::kCardShown && !bGameComplete) {
        hideScorecard();
        return true;
    }
    return false;
}

void mainScript::keyThrowInput() {
    using Key = pv::InputEvent::Key;
    const pv::Input& in = input();
    const float dt = time().deltaTime;
    for (const pv::KeyEvent& k : in.keyEvents()) {
        if (k.key != Key::Space || k.repeat) continue;
        if (k.down) {
            if (keyPressTaken() || shotStarted) continue;
            keyPower_ = 0;
            keyHook_ = 0;
        } else if (keyPower_ >= 0) {
            const float power = keyPower_;
            keyPower_ = -1;
            // A key lost (its pad pulled out, the window left) throws nothing.
            if (power < keys::kPowerCancel || k.lost) continue;
            ThrowShape shape;
            shape.rise = keys::kThrowRise;
            shape.seconds = 1.0f - power;
            shape.hook = spinAfterThrow ? 0.0f : keyHook_;
            launchBall(shape);
        }
    }
    const float side = (in.keyHeld(Key::Right) ? 1.0f : 0.0f) - (in.keyHeld(Key::Left) ? 1.0f : 0.0f);
    if (keyPower_ >= 0) {
        keyPower_ = std::min(1.0f, keyPower_ + dt / keys::kPowerFillSeconds);
        if (!spinAfterThrow)
            keyHook_ =
                std::clamp(keyHook_ + side * keys::kHookPerSecond * dt, -keys::kHookMax, keys::kHookMax);
    }
    if (side != 0) {
        if (!shotStarted && (keyPower_ < 0 || spinAfterThrow))
            aimBall(side * keys::kAimWidthsPerSecond * dt);
        else if (shotStarted && spinAfterThrow)
            steerBall(side * keys::kSteerWidthsPerSecond * dt);
    }
    showPowerMeter();
}

void mainScript::showPowerMeter() {
    const bool on = keyPower_ >= 0;
    if (powerMeterObj->activeSelf() != on) powerMeterObj->setActive(on);
    if (!on) return;
    powerMeterFill->fillAmount = keyPower_;
    const bool hook = !spinAfterThrow;
    if (powerMeterHookObj->activeSelf() != hook) powerMeterHookObj->setActive(hook);
    // The hook bar grows from the middle toward the side the ball will curve to.
    const float h = keyHook_ / keys::kHookMax * 0.5f;
    powerMeterHookFill->anchorMin.x = 0.5f + std::min(h, 0.0f);
    powerMeterHookFill->anchorMax.x = 0.5f + std::max(h, 0.0f);
}
