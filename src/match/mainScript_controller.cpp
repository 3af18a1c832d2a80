// mainScript: creation, start-up (scene binding), the frame update in its fixed order, the
// follow camera, the ball shadow, pause and resume, and the hidden test mode.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "match/gesture_tuning.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

using pv::Node;

namespace {
// The scene must provide every node the controller binds; a missing one is a defect of the scene.
Node* need(pv::Scene& scene, const std::string& path) {
    Node* n = scene.find(path);
    if (!n) n = scene.findByName(path);
    if (!n) pv::log("mainScript: the scene has no node '", path, "'");
    return n;
}
template <class T>
T* needComponent(pv::Scene& scene, const std::string& path) {
    Node* n = need(scene, path);
    T* c = n ? n->getComponent<T>() : nullptr;
    if (n && !c) pv::log("mainScript: node '", path, "' lacks the component the game expects");
    return c;
}
} // namespace

void mainScript::awake() {
    version = "v" + engine().version();
    TAP_RECT_HEIGHT = static_cast<float>(engine().screenHeight()) / gesture::kTapStripDivisor;
    pauseBtnSize = static_cast<float>(engine().screenWidth()) / gesture::kPauseCornerDivisor;
    curTurnDisplayRectTransform = needComponent<pv::RectTransform>(scene(), "Canvas/InGame/CurTurnDisplay");
    if (curTurnDisplayRectTransform) {
        curTurnDisplayTargetPosX = curTurnDisplayRectTransform->anchoredPosition.x;
        ExtensionMethods::SetAnchoredPositionX(*curTurnDisplayRectTransform,
                                               curTurnDisplayTargetPosX -
                                                   curTurnDisplayTargetPosX * curTurnAnimValue);
    }
    curTurnDisplayText = needComponent<pv::Text>(scene(), "Canvas/InGame/CurTurnDisplay/Name");
}

void mainScript::start() {
    time().timeScale = 1;
    screenWidth = engine().screenWidth();
    screenMul = static_cast<float>(screenWidth) / screenRefWidth;
    if (Node* close = need(scene(), "Canvas/MainMenu/CloseGameBtn")) close->setActive(false);
    gameCenterInit();
    loadSavedData();
    bindPlayNodes();
    bindInterfaceNodes();
    if (static_cast<int>(std::floor(static_cast<float>(engine().screenHeight()) /
                                    static_cast<float>(screenWidth) * 100.0f)) == 133 &&
        scorecardParentRectTransform) {
        Node& parent = scorecardParentRectTransform->node();
        pv::Vec3 s = parent.localScale();
        parent.setLocalScale({0.8f, 0.8f, s.z});
        scorecardTargetPosY *= 0.8f;
        ExtensionMethods::SetAnchoredPositionY(
            *scorecardParentRectTransform, scorecardTargetPosY - scorecardTargetPosY * scorecardAnimValue);
    }
    ballStartPos = node().position();
    thisAudioSource = node().getComponent<pv::AudioSource>();
    musicAudioSource = needComponent<pv::AudioSource>(scene(), "music");
    ballRollingAudioSource = needComponent<pv::AudioSource>(scene(), "ballRollingSoundObj");
    if (auto* slider = needComponent<pv::Slider>(scene(), "Canvas/Settings/MusicSlider"))
        slider->setValue(musicVol);
    if (musicAudioSource) musicAudioSource->setVolume(musicVol * musicVolMultiplierMenu);
    switchScreen("MainMenu");
    adDisplacement = 100;
}

void mainScript::bindPlayNodes() {
    thisRigidbody = node().getComponent<pv::RigidBody>();
    thisTransform = &node();
    cameraObjTransform = need(scene(), "camera");
    cameraObjCamera = cameraObjTransform ? cameraObjTransform->getComponent<pv::Camera>() : nullptr;
    innerMeshObj = innerMeshTransform = need(scene(), "ball/ballMesh");
    ballShadowObjTransform = need(scene(), "ballShadow");
    ballGutterShadowObj = need(scene(), "ballShadow/ballShadowGutter");
    if (ballGutterShadowObj) ballGutterShadowObj->setActive(false);
    levelParentObj = need(scene(), "levelParent");
    if (levelParentObj) levelParentObj->setActive(false);
    touchTrailObjTransform = need(scene(), "touchTrail");
    touchTrailEffect =
        touchTrailObjTransform ? touchTrailObjTransform->getComponent<pv::ParticleEffect>() : nullptr;
    if (touchTrailEffect) touchTrailEffect->stop();
    for (int i = 0; i < 10; ++i) {
        pinsArray[i] = scene().findByName("pin" + std::to_string(i));
        if (!pinsArray[i]) pv::log("mainScript: the scene has no node 'pin", i, "'");
        pinsRigidbodyArray[i] = pinsArray[i] ? pinsArray[i]->getComponent<pv::RigidBody>() : nullptr;
        pinPosArray[i] = pinsArray[i] ? pinsArray[i]->position() : pv::Vec3(0);
        uiPinsDisplayObjArray[i] = need(scene(), "PinsDisplay/Front" + std::to_string(i));
    }
}

void mainScript::bindInterfaceNodes() {
    pv::Scene& s = scene();
    bannerAdPlaceObj = need(s, "Canvas/BannerAdPlace");
    menuBgObj = need(s, "Canvas/BG");
    menuParticleObj = need(s, "cameraUI/menuParticle");
    const std::string card = "Canvas/InGame/ScorecardParent";
    scorecardObj = need(s, card + "/Scorecard");
    if (scorecardObj) scorecardObj->setActive(false);
    scorecardParentRectTransform = needComponent<pv::RectTransform>(s, card);
    if (scorecardParentRectTransform) {
        scorecardTargetPosY = scorecardParentRectTransform->anchoredPosition.y;
        ExtensionMethods::SetAnchoredPositionY(
            *scorecardParentRectTransform, scorecardTargetPosY - scorecardTargetPosY * scorecardAnimValue);
    }
    scorecardArrowTransform = need(s, card + "/Arrow");
    for (int k = 0; k < 21; ++k)
        scorecardScoreTexts[k] = needComponent<pv::Text>(s, card + "/Scorecard/Score" + std::to_string(k));
    for (int k = 0; k < 10; ++k)
        scorecardTotalTexts[k] = needComponent<pv::Text>(s, card + "/Scorecard/Total" + std::to_string(k));
    for (int k = 0; k < 4; ++k) {
        std::string tab = card + "/NamesGroup/NameBtn" + std::to_string(k);
        scorecardNamesBtnsRectTransform[k] = needComponent<pv::RectTransform>(s, tab);
        scorecardNamesTexts[k] = needComponent<pv::Text>(s, tab + "/Text");
    }
    bottomBlinkingTextObj = need(s, "Canvas/InGame/BottomBlinkingText");
    bottomBlinkingTextText =
        bottomBlinkingTextObj ? bottomBlinkingTextObj->getComponent<pv::Text>() : nullptr;
    termDisplayObj = need(s, "Canvas/InGame/TermDisplay");
    if (termDisplayObj) termDisplayObj->setActive(false);
    for (int i = 0; i < 4; ++i) {
        enterNamePlayerTexts[i] =
            needComponent<pv::InputField>(s, "Canvas/EnterName/NamePlayer" + std::to_string(i + 1));
        if (enterNamePlayerTexts[i]) enterNamePlayerTexts[i]->setTextWithoutNotify(playerNames[i]);
    }
    const std::string over = "Canvas/GameOver/";
    gameOverPanelDraw = need(s, over + "Panels/Draw");
    gameOverPanelSinglePlayer = need(s, over + "Panels/SinglePlayer");
    gameOverSinglePlayerScoreText = needComponent<pv::Text>(s, over + "Panels/SinglePlayer/ScoreText");
    gameOverSPNewBestScore = need(s, over + "Panels/SinglePlayer/NewBestScore");
    gameOverSPPerfectScore = need(s, over + "Panels/SinglePlayer/PerfectScore");
    gameOverPanelVsCPU = need(s, over + "Panels/VsCPU");
    gameOverVsCPUP1NameText = needComponent<pv::Text>(s, over + "Panels/VsCPU/NamePlayer1Text");
    gameOverVsCPUScoreP1Text = needComponent<pv::Text>(s, over + "Panels/VsCPU/ScorePlayer1Text");
    gameOverVsCPUScoreP2Text = needComponent<pv::Text>(s, over + "Panels/VsCPU/ScorePlayer2Text");
    gameOverVsCPUWinnerNameText = needComponent<pv::Text>(s, over + "Panels/VsCPU/WinnerNameText");
    gameOverPanelPassNPlay = need(s, over + "Panels/PassNPlay");
    gameOverPassNPlayAllScoresText = needComponent<pv::Text>(s, over + "Panels/PassNPlay/AllScoresText");
    gameOverPassNPlayNameText = needComponent<pv::Text>(s, over + "Panels/PassNPlay/NameText");
    gameOverButtonsParent = need(s, over + "ButtonsPlace/Buttons");
    gameOverLoadingRound = need(s, over + "ButtonsPlace/LoadingRound");
    gameOverParticlesParent = need(s, over + "ParticlesParent");
}

void mainScript::update() {
    pv::Input& in = input();
    const float screenHeight = static_cast<float>(engine().screenHeight());
    if (in.backKeyReleased()) backButtonFunctions();
    if (bBallSelectionActive) return;

    const float dt = time().deltaTime;
    if (scorecardActive) {
        scorecardAnimValue =
            pv::dampTowards(scorecardAnimValue, scorecardAnimTarget, scorecardAnimVel, 0.2f, dt);
        if (scorecardParentRectTransform)
            ExtensionMethods::SetAnchoredPositionY(*scorecardParentRectTransform,
                                                   scorecardTargetPosY -
                                                       scorecardAnimValue * scorecardTargetPosY);
        if (scorecardArrowTransform)
            ExtensionMethods::SetEulerAnglesZ(*scorecardArrowTransform, (1 - scorecardAnimValue) * -180.0f);
        if (scorecardAnimValue > 0.998f) {
            scorecardActive = false;
            if (scorecardObj) scorecardObj->setActive(false);
        }
        if (in.pointerDownThisFrame() && !ballReachedEnd && scorecardAnimValue < 0.02f && !bGameComplete &&
            in.pointerPosition().y < 0.6f * screenHeight)
            hideScorecard();
    }
    if (playerCount != 1) {
        curTurnAnimValue = pv::dampTowards(curTurnAnimValue, curTurnAnimTarget, curTurnAnimVel, 0.15f, dt);
        if (curTurnDisplayRectTransform)
            ExtensionMethods::SetAnchoredPositionX(*curTurnDisplayRectTransform,
                                                   curTurnDisplayTargetPosX -
                                                       curTurnAnimValue * curTurnDisplayTargetPosX);
    }
    if (curScreen == "Help") {
        if (in.pointerUpThisFrame()) backButtonFunctions();
    } else if (curScreen == "InGame" && !bGamePaused && !bGameComplete && !aiPlaying) {
        throwInput();
    }
    cameraFollow();

    if (thisRigidbody && ballShadowObjTransform) {
        auto& world = scene().system<pv::PhysicsWorld>();
        if (world.raycast(thisRigidbody->position(), -node().up(), 100.0f,
                          static_cast<uint32_t>(layerMaskGround), rayHit))
            ballShadowObjTransform->setPosition(rayHit.point);
    }
    if (shotStarted && cameraObjCamera)
        cameraObjCamera->fieldOfView =
            60.0f + std::abs(cameraObjTransform->position().z - camTargetPosZ) / 3.0f;

    if (curScreen == "InGame") {
        timer += dt;
        if (timer >= 30.0f) {
            notifyHost("Show30sYS", "30sYS");
            timer = 0;
        }
    }
}

void mainScript::cameraFollow() {
    if (!cameraObjTransform) return;
    pv::Vec3 ball = node().position();
    camTargetPosZ = ball.z < camTargetPosLimitZ ? ball.z - 10.0f : 75.0f;
    camTargetPosX = ballReachedEnd ? 0.0f
                                   : std::clamp(ball.x, -static_cast<float>(camTargetPosLimitX),
                                                static_cast<float>(camTargetPosLimitX));
    const float dt = time().deltaTime;
    pv::Vec3 cam = cameraObjTransform->position();
    cam.z = pv::dampTowards(cam.z, camTargetPosZ, camVelocityZ, 0.5f, dt);
    cam.x = pv::dampTowards(cam.x, camTargetPosX, camVelocityX, 0.3f, dt);
    cameraObjTransform->setPosition(cam);
}

void mainScript::fixedUpdate() {
    ballMotionStep();
}

void mainScript::onDisable() {
    // A computer turn in flight never outlives the controller's activity.
    if (aiRoutine) stopRoutine(aiRoutine);
    aiRoutine = 0;
}

void mainScript::pauseGameFunction() {
    if (bBallSelectionActive || bGameComplete) return;
    switchScreen("Pause");
    bGamePaused = true;
    time().timeScale = 0;
    if (ballRollingAudioSource) ballRollingAudioSource->setVolume(0);
    if (levelParentObj) levelParentObj->setActive(false);
    if (menuBgObj) menuBgObj->setActive(true);
    if (menuParticleObj) menuParticleObj->setActive(true);
}

void mainScript::resumeGameFunction() {
    bGamePaused = false;
    time().timeScale = 1;
    if (levelParentObj) levelParentObj->setActive(true);
    if (menuBgObj) menuBgObj->setActive(false);
    if (menuParticleObj) menuParticleObj->setActive(false);
}

void mainScript::onClickCheatBtn() {
    if (CHEAT_ENABLED) return;
    if (++cheatTapCount < CHEAT_UNLOCK_TAPS) return;
    CHEAT_ENABLED = true;
    messageBoxOk("CHEAT ENABLED!");
}

void mainScript::gameCenterInit() {
    if (Node* btn = need(scene(), "Canvas/HighScores/GameCenterBtn")) btn->setActive(false);
}

void mainScript::gcSubmitScore(long, const std::string&) {}
void mainScript::gcSubmitAchievement(const std::string&, double) {}
void mainScript::goToGameCenter() {}
