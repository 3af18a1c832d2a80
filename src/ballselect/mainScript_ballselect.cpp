// Ball selection: every player slot bowls with a look of its own, one of two sets of eight, or a
// random one of the chosen set that changes with every ball. The choice is made on a carousel of
// the eight balls of one set that turns in front of the camera, ball by ball as the player drags;
// OK stores it for the slot and puts it on the in-game ball.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "match/scene_binder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "records/store_keys.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kBallsPerSet = 8;
// Position j of the carousel faces the camera at a yaw of -45 * j degrees.
constexpr float kBallStepDegrees = 45.0f;

std::string indexed(const char* stem, size_t i) {
    return stem + std::to_string(i);
}

// A ball position 0..7 whatever was stored.
size_t wrapPosition(int position) {
    return static_cast<size_t>(((position % kBallsPerSet) + kBallsPerSet) % kBallsPerSet);
}

size_t lookIndex(int position, int group) {
    return wrapPosition(position) + static_cast<size_t>(kBallsPerSet * (group != 0 ? 1 : 0));
}
} // namespace

void mainScript::bindBallSelectionNodes(SceneBinder& bind) {
    ballSelectionParentObj = bind.node("ballSelectionParent");
    ballSelectionObj = bind.node("ballSelectionParent/ballSelection");
    ballSelectedObj = bind.node("ballSelectionParent/ballSelected");
    for (size_t k = 0; k < ballsTextures.size(); ++k)
        ballsTextures[k] = bind.resource<pv::Texture>("BallTextures/" + std::to_string(k));
    for (size_t j = 0; j < ballSelBallsTransArray.size(); ++j) {
        const std::string position = "ballSelectionParent/ballSelection/ball" + std::to_string(j);
        ballSelBallsTransArray[j] = bind.node(position);
        for (size_t i = 0; i < ballSelInnerBallsArray.size(); ++i) {
            const std::string path = position + "/group" + std::to_string(i);
            pv::MeshRenderer* mesh = bind.component<pv::MeshRenderer>(path);
            if (mesh)
                bind.require(mesh->sharedMaterial() != nullptr,
                             "'" + path + "' (a material on its renderer)");
            ballSelInnerRenderers[i][j] = mesh;
            ballSelInnerBallsArray[i][j] = mesh ? &mesh->node() : nullptr;
        }
    }
    randomBallToggleComponent = bind.component<pv::Toggle>("Canvas/BallSelect/RandomToggle");
    ballSelectHelpHandObj = bind.node("Canvas/BallSelect/HelpHand");
}

void mainScript::ballSelectionInit() {
    // A hand-edited store may hold choices that are no ball; say so once and fall back.
    for (size_t p = 0; p < curSelectedBall.size(); ++p) {
        if (curSelectedBall[p] < 0 || curSelectedBall[p] >= kBallsPerSet) {
            pv::log("mainScript: stored ", indexed(store_keys::kCurSelectedBall, p), " = ",
                    curSelectedBall[p], " is not a ball 0..7; using 0");
            curSelectedBall[p] = 0;
        }
        if (ballSelectionGroup[p] != 0 && ballSelectionGroup[p] != 1) {
            pv::log("mainScript: stored ", indexed(store_keys::kBallSelectionGroup, p), " = ",
                    ballSelectionGroup[p], " is not a set 0 or 1; using 0");
            ballSelectionGroup[p] = 0;
        }
    }
    ballSelCameraOffset = ballSelectionParentObj->position() - cameraObjTransform->position();
    drawBallRotateSpeed();
    for (size_t i = 0; i < ballSelInnerBallsArray.size(); ++i)
        for (size_t j = 0; j < ballSelBallsTransArray.size(); ++j) {
            if (i == 1) ballSelInnerBallsArray[i][j]->setActive(false);
            ballSelInnerRenderers[i][j]->material()->setMainTexture(ballsTextures[j + kBallsPerSet * i]);
        }
    hideBallSelection();
    ballSelectedObj->setActive(false);
    ballSelectionParentObj->setActive(false);
    setBallForPlayer();
}

size_t mainScript::ballSelSlot() const {
    return ballSelPlayer_;
}

void mainScript::requestBallSelection() {
    // The choice belongs to the player who opens the carousel, whatever the turn is when OK is
    // pressed; against the computer that is always the human (the computer's look is drawn).
    ballSelPlayer_ =
        gameMode == VS_CPU ? 0 : static_cast<size_t>(std::clamp(currentTurn, 0, match::kMaxPlayers - 1));
    switchScreen(std::string(screens::kBallSelect));
    doThisAfterAnim(&mainScript::showBallSelection);
    // From here the frame update runs only the carousel: no throw, no pause.
    bBallSelectionActive = true;
}

void mainScript::onClickSelectBall() {
    if (aiPlaying) {
        messageBoxOk(pv::tr(engine(), "message.noBallForCpu"), "");
        return;
    }
    requestBallSelection();
    resumeGameFunction();
}

void mainScript::showBallSelection() {
    const size_t p = ballSelSlot();
    ballSelRotationTarget = -kBallStepDegrees * static_cast<float>(curSelectedBall[p]);
    ballSelectionParentObj->setPosition(cameraObjTransform->position() + ballSelCameraOffset);
    ballSelectionParentObj->setActive(true);
    menuParticleObj->setActive(true);
    switchBallSelectSet(ballSelectionGroup[p]);
    // Half a turn away, so that the carousel swings round to the chosen ball.
    ExtensionMethods::SetLocalEulerAnglesY(*ballSelectionObj, ballSelRotationTarget + 180.0f);
    setRandomBallToggle(randomBallEnabled[p] == 1);
    invoke(&mainScript::onBallSelectionActive, 0.5f);
}

void mainScript::onBallSelectionActive() {
    levelParentObj->setActive(false);
}

void mainScript::ballSelectionUpdate() {
    pv::Input& in = input();
    const float dt = time().deltaTime;
    const float x = in.pointerPosition().x;
    if (in.pointerDownThisFrame()) prevX = x;
    if (in.pointerHeld()) {
        // prevX moves only with a step: every further 40 units of drag turn one more ball.
        const float d = (x - prevX) / screenMul;
        if (d > carousel::kDragPerBall)
            stepBallSelection(1);
        else if (d < -carousel::kDragPerBall)
            stepBallSelection(-1);
    }

    const float yaw = ballSelectionObj->localEulerAngles().y;
    ExtensionMethods::SetLocalEulerAnglesY(
        *ballSelectionObj,
        pv::dampAngleTowards(yaw, ballSelRotationTarget, ballSelRotationVel, carousel::kTurnTime, dt));

    const float speed = std::abs(ballSelRotationVel);
    if (ballSelectedObj->activeSelf() && speed > carousel::kMarkerHideSpeed)
        ballSelectedObj->setActive(false);
    else if (!ballSelectedObj->activeSelf() && speed < carousel::kMarkerShowSpeed)
        ballSelectedObj->setActive(true);

    pv::Node& front = *ballSelBallsTransArray[wrapPosition(curSelectedBall[ballSelSlot()])];
    front.rotate(ballSelBallRotateSpeed * (dt * carousel::kFrontBallSpin), pv::Space::Self);
}

void mainScript::stepBallSelection(int dir) {
    const size_t p = ballSelSlot();
    ballSelectedObj->setActive(false);
    ballSelRotationTarget -= kBallStepDegrees * static_cast<float>(dir);
    curSelectedBall[p] = static_cast<int>(wrapPosition(curSelectedBall[p] + dir));
    prevX = input().pointerPosition().x;
    drawBallRotateSpeed();
    // Turning means choosing this ball: the random ball is off.
    setRandomBallToggle(false);
    randomBallEnabled[p] = 0;
    if (showBallSelectHelp) {
        showBallSelectHelp = false;
        ballSelectHelpHandObj->setActive(false);
    }
}

void mainScript::drawBallRotateSpeed() {
    pv::Random& random = engine().random();
    namespace c = carousel;
    const float x = random.range(c::kSpinFrom, c::kSpinTo);
    const float y = random.range(-c::kSpinTo, c::kSpinTo);
    const float z = random.range(c::kSpinFrom, c::kSpinTo);
    ballSelBallRotateSpeed = {x, y, z};
}

void mainScript::setRandomBallToggle(bool on) {
    // Quietly: the caller sets the flag the toggle stands for.
    randomBallToggleComponent->setIsOnWithoutNotify(on);
    randomBallToggleComponent->refresh(false);
}

void mainScript::onClickBallSelectArrow(int val) {
    switchBallSelectSet(val);
}

void mainScript::switchBallSelectSet(int val) {
    // The position stays: the same place in the other set comes to the front.
    const bool second = val != 0;
    ballSelectionGroup[ballSelSlot()] = second ? 1 : 0;
    for (size_t j = 0; j < ballSelBallsTransArray.size(); ++j) {
        ballSelInnerBallsArray[0][j]->setActive(!second);
        ballSelInnerBallsArray[1][j]->setActive(second);
    }
    ballSelectSetTitleText->setKey(second ? "ballSelect.set2" : "ballSelect.set1");
    ballSelectLeftArrow->setActive(second);
    ballSelectRightArrow->setActive(!second);
    ballSelectOkBtnText->setKey("BallSelect.OkBtn");
    // Both sets are open to everyone.
    ballsLockedObj->setActive(false);
}

void mainScript::onRandomBallToggle(bool val) {
    randomBallEnabled[ballSelSlot()] = val ? 1 : 0;
}

void mainScript::onClickBallSelectOk() {
    const size_t p = ballSelSlot();
    switchScreen(std::string(screens::kInGame));
    doThisAfterAnim(&mainScript::hideBallSelection);
    // The carousel turns half a turn away while the screen closes.
    ballSelRotationTarget += 180.0f;
    cancelInvoke(&mainScript::onBallSelectionActive);
    levelParentObj->setActive(true);
    menuParticleObj->setActive(false);
    storeInt(indexed(store_keys::kCurSelectedBall, p), curSelectedBall[p]);
    storeInt(indexed(store_keys::kRandomBallEnabled, p), randomBallEnabled[p]);
    setBallForPlayer();
    storeInt(indexed(store_keys::kBallSelectionGroup, p), ballSelectionGroup[p]);
}

void mainScript::hideBallSelection() {
    bBallSelectionActive = false;
    ballSelectionParentObj->setActive(false);
    // The computer's turn that came due while the carousel was open starts now.
    if (computerTurnWaiting_) startComputerTurn();
}

void mainScript::setBallForPlayer() {
    const size_t p = static_cast<size_t>(std::clamp(currentTurn, 0, match::kMaxPlayers - 1));
    const int group = ballSelectionGroup[p];
    if (randomBallEnabled[p] == 0) {
        setBallLook(ballsTextures[lookIndex(curSelectedBall[p], group)]);
    } else if (randomBallEnabled[p] == 1) {
        if (p == 1 && gameMode == VS_CPU) {
            // The computer's look: drawn from the first set at every game start.
            setBallLook(ballsTextures[wrapPosition(curSelectedBall[1])]);
        } else if (p != 0 || throwNumber[0] > 0 || group == 1) {
            setBallLook(ballsTextures[lookIndex(engine().random().range(0, kBallsPerSet), group)]);
        } else {
            // The first player's first ball of a game on the first set.
            setBallLook(ballsTextures[0]);
        }
    }
}

void mainScript::setBallLook(const std::shared_ptr<pv::Texture>& texture) {
    innerMeshRenderer->sharedMaterial()->setMainTexture(texture);
}
