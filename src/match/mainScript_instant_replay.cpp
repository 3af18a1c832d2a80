// The shot recording and its instant replay, beside the match: every physics step of a ball is
// kept from the release until the pins settle; the last ball (from the scorecard) and the best
// ball of the game (from the result screen) can be watched again. While a replay plays the match
// holds still (its time stands at zero, as when paused) and nothing of it is changed: the replay
// only borrows the camera and the drawing of the ball and pins, and gives them back.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scoring/termScript.h"

#include "match/scene_binder.h"

#include <algorithm>

void mainScript::bindInstantReplayNodes(SceneBinder& bind) {
    instantReplayBtnObj = bind.node("Canvas/InGame/InstantReplayBtn");
    bestShotBtn = bind.component<pv::Button>("Canvas/GameOver/ButtonsPlace/Buttons/BestShotBtn");
    const std::string overlay = "Canvas/InstantReplay";
    instantReplayScene_.overlay = bind.node(overlay);
    instantReplayScene_.speedText = bind.component<pv::Text>(overlay + "/Band/Speed");
    instantReplayScene_.boardText = bind.component<pv::Text>(overlay + "/Band/Board");
    instantReplayScene_.angleText = bind.component<pv::Text>(overlay + "/Band/Angle");
    instantReplayScene_.firstPinText = bind.component<pv::Text>(overlay + "/Band/FirstPin");
    instantReplayScene_.fallOrderText = bind.component<pv::Text>(overlay + "/Band/FallOrder");
    instantReplayScene_.slowMark = bind.node(overlay + "/SlowMark");
}

void mainScript::prepareInstantReplay() {
    InstantReplay::Scene& s = instantReplayScene_;
    s.engine = &engine();
    s.camera = cameraObjCamera;
    s.ghostParent = &levelParentObj->createChild("InstantReplayBodies");
    s.liveBallMesh = innerMeshObj;
    s.livePins = pinsArray;
    s.ballShadow = ballShadowObjTransform;
    s.headPin = pinPosArray[0];
    instantReplay_.setUp(s);
    instantReplayBtnObj->setActive(false);
    bestShotBtn->interactable = false;
}

void mainScript::beginShotRecording() {
    shotRecording_.clear();
    shotRecording_.stepSeconds = time().fixedDeltaTime;
    shotRecording_.fullRack = curShot == 0;
    for (size_t i = 0; i < pinsArray.size(); ++i)
        shotRecording_.pinsOnDeck[i] = pinsArray[i]->activeSelf();
    const auto look = innerMeshRenderer->sharedMaterial()->mainTexture();
    const auto it = std::find(ballsTextures.begin(), ballsTextures.end(), look);
    shotRecording_.ballLook = it == ballsTextures.end() ? 0 : static_cast<int>(it - ballsTextures.begin());
    shotRecording_.steps.reserve(
        static_cast<size_t>(replay::kTypicalShotSeconds / shotRecording_.stepSeconds));
    recordingPoses_ = true;
    shotInFlight_ = true;
}

void mainScript::recordShotStep() {
    if (!recordingPoses_) return;
    if (shotRecording_.steps.size() >= static_cast<size_t>(replay::kMaxRecordedSteps)) {
        recordingPoses_ = false;
        return;
    }
    ShotStep& step = shotRecording_.steps.emplace_back();
    step.ball = {node().position(), innerMeshTransform->rotation()};
    for (size_t i = 0; i < pinsArray.size(); ++i)
        step.pins[i] = {pinsArray[i]->position(), pinsArray[i]->rotation()};
}

void mainScript::recordShotContact(const pv::Node* pin) {
    if (!recordingPoses_ || shotRecording_.firstContactStep >= 0) return;
    const auto it = std::find(pinsArray.begin(), pinsArray.end(), pin);
    if (it == pinsArray.end()) return;
    shotRecording_.firstContactStep = static_cast<int>(shotRecording_.steps.size());
    shotRecording_.firstPin = static_cast<int>(it - pinsArray.begin());
}

void mainScript::recordShotFall(int pin) {
    if (shotInFlight_) shotRecording_.fallOrder.push_back(pin);
}

void mainScript::finishShotPoses() {
    if (!recordingPoses_) return;
    recordingPoses_ = false;
    shotRecording_.complete = true;
}

void mainScript::keepShotRecording() {
    if (!shotInFlight_) return;
    finishShotPoses();
    shotInFlight_ = false;
    shotRecording_.pinsDown = static_cast<int>(shotRecording_.fallOrder.size());
    shotLibrary_.keep(std::move(shotRecording_));
    shotRecording_.clear();
}

void mainScript::forgetShots() {
    recordingPoses_ = shotInFlight_ = false;
    shotRecording_.clear();
    shotLibrary_.clear();
}

const ShotRecording* mainScript::replayableLastShot() const {
    // The ball just rolled once its pins have settled (still waiting for its resolution), else
    // the last one resolved.
    if (shotInFlight_) return shotRecording_.complete ? &shotRecording_ : nullptr;
    return shotLibrary_.last();
}

bool mainScript::instantReplayOffered() const {
    return curScreen == screens::kInGame && !leavingScreen() && !bGamePaused && !bGameComplete &&
           !aiPlaying && !bBallSelectionActive && !instantReplay_.playing() && scorecardAnimTarget == 0 &&
           replayableLastShot() != nullptr;
}

bool mainScript::bestShotOffered() const {
    return curScreen == screens::kGameOver && !instantReplay_.playing() && shotLibrary_.best() != nullptr;
}

void mainScript::showInstantReplayButtons() {
    const bool last = instantReplayOffered();
    if (instantReplayBtnObj->activeSelf() != last) instantReplayBtnObj->setActive(last);
    // The result screen keeps its layout: without a best ball (a game of scripted rolls) the
    // button is there but takes no press.
    bestShotBtn->interactable = shotLibrary_.best() != nullptr;
}

void mainScript::onClickInstantReplay() {
    if (!instantReplayOffered()) return;
    startInstantReplay(*replayableLastShot());
}

void mainScript::onClickBestShot() {
    if (!bestShotOffered() || leavingScreen()) return;
    startInstantReplay(*shotLibrary_.best());
}

void mainScript::startInstantReplay(const ShotRecording& shot) {
    replayFromResult_ = curScreen == screens::kGameOver;
    replayTimeScale_ = time().timeScale;
    replayStartFrame_ = time().frameCount;
    // The match holds still while it plays.
    time().timeScale = 0;
    instantReplayBtnObj->setActive(false);
    scorecardParentRectTransform->node().setActive(false);
    // The badge of the ball would stand still over it (its time is the match's).
    if (termScript* badge = termDisplayObj->getComponent<termScript>(); badge && termDisplayObj->activeSelf())
        badge->hide();
    if (replayFromResult_) {
        // The result screen steps aside for the lane.
        screenGroups_[static_cast<size_t>(screensNameArray.at(curScreen))]->alpha = 0;
        showMenuBackdrop(false);
    }
    const size_t look =
        static_cast<size_t>(std::clamp(shot.ballLook, 0, static_cast<int>(ballsTextures.size()) - 1));
    instantReplay_.begin(shot, ballsTextures[look]);
}

void mainScript::stepInstantReplay() {
    pv::Input& in = input();
    // Any tap skips the rest; the tap is the replay's alone (its release throws nothing and
    // starts no double tap). The press that started it does not end it.
    if (in.pointerDownThisFrame() && time().frameCount != replayStartFrame_) {
        pressTaken_ = true;
        endInstantReplay();
        return;
    }
    // Paused: the replay waits with the match, behind the pause screen.
    instantReplayScene_.overlay->setActive(!bGamePaused);
    if (!instantReplay_.advance(bGamePaused ? 0.0f : time().unscaledDeltaTime)) endInstantReplay();
}

void mainScript::endInstantReplay() {
    if (!instantReplay_.playing()) return;
    instantReplay_.finish();
    scorecardParentRectTransform->node().setActive(true);
    if (replayFromResult_) {
        screenGroups_[static_cast<size_t>(screensNameArray.at(std::string(screens::kGameOver)))]->alpha = 1;
        showMenuBackdrop(true);
    }
    replayFromResult_ = false;
    time().timeScale = bGamePaused ? 0.0f : replayTimeScale_;
    showInstantReplayButtons();
}

bool mainScript::instantReplayPlaying() const {
    return instantReplay_.playing();
}
