// mainScript: creation, start-up (scene binding), the frame update in its fixed order, the
// follow camera, the ball shadow, pause and resume, and the hidden test mode.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "match/scene_binder.h"
#include "match/tuning.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/newGamePromo.h"
#include "services/rateGameMsgScript.h"
#include "ui/tooltipScript.h"

#include <algorithm>
#include <cmath>

using pv::Node;

// Runs before start and binds just the turn display. placeTurnDisplay works from the position the
// scene gave that rect, so the position has to be read while nothing has moved it yet.
void mainScript::awake() {
    version = "v" + engine().version();
    TAP_RECT_HEIGHT = static_cast<float>(engine().screenHeight()) / gesture::kTapStripDivisor;
    pauseBtnSize = static_cast<float>(engine().screenWidth()) / gesture::kPauseCornerDivisor;
    SceneBinder bind(scene());
    curTurnDisplayRectTransform = bind.component<pv::RectTransform>("Canvas/InGame/CurTurnDisplay");
    curTurnDisplayText = bind.component<pv::Text>("Canvas/InGame/CurTurnDisplay/Name");
    // A failed lookup is only noted here. bindScene, called from start, counts a non-empty
    // awakeBindError_ as a failed binding and logs it, and the early return keeps the lines below
    // from using a null pointer.
    if (!bind.ok()) {
        awakeBindError_ = bind.error("mainScript");
        return;
    }
    // This must be read before placeTurnDisplay, which writes to the same anchoredPosition. Read
    // afterwards, the rest position would already include the slide.
    curTurnDisplayTargetPosX = curTurnDisplayRectTransform->anchoredPosition.x;
    placeTurnDisplay();
}

// Order matters throughout. Binding comes first because nearly everything below dereferences bound
// pointers. Saved data is loaded before prepareBoundNodes, which copies player names and the spin
// option into the controls. The aspect correction follows, because it scales a card position that
// prepareBoundNodes has just read.
void mainScript::start() {
    if (!bindScene()) {
        // A scene without the nodes the game needs is a defect of the scene: refuse to play.
        setEnabled(false);
        return;
    }
    time().timeScale = 1;
    screenWidth = engine().screenWidth();
    screenMul = static_cast<float>(screenWidth) / screenRefWidth;
    closeGameBtnObj->setActive(false);
    gameCenterInit();
    chooseStartLanguage();
    loadSavedData();
    watchDesktop();
    prepareBoundNodes();
    // Height over width as a whole percentage: a screen 768 wide and 1024 high gives 133.33,
    // floored to 133. Flooring to an int makes an exact comparison possible, where the raw float
    // would hardly ever match.
    if (static_cast<int>(std::floor(static_cast<float>(engine().screenHeight()) /
                                    static_cast<float>(screenWidth) * 100.0f)) == menu::kFourByThree) {
        Node& parent = scorecardParentRectTransform->node();
        const pv::Vec3 s = parent.localScale();
        parent.setLocalScale({menu::kFourByThreeCardScale, menu::kFourByThreeCardScale, s.z});
        // The rest position shrinks by the same factor as the card, so the card keeps its place
        // relative to its size. placeScorecard then has to run again, since prepareBoundNodes
        // placed the card with the unscaled value.
        scorecardTargetPosY *= menu::kFourByThreeCardScale;
        placeScorecard();
    }
    ballStartPos = node().position();
    ballSelectionInit();
    musicSliderComponent->setValueWithoutNotify(musicVol);
    setMenuMusicVol(musicVolMultiplierMenu);
    setupMenuSystem();
    adDisplacement = 100;
}

// Gathers all the pointers the controller needs through one binder and asks for the outcome only
// at the end, so a missing node does not stop the lookups after it. Pointers may be null until
// this has returned true.
bool mainScript::bindScene() {
    SceneBinder bind(scene());
    bindPlayNodes(bind);
    bindInterfaceNodes(bind);
    bindBallSelectionNodes(bind);
    bindInstantReplayNodes(bind);
    closeGameBtnObj = bind.node("Canvas/MainMenu/CloseGameBtn");
    gameCenterBtnObj = bind.node("Canvas/HighScores/GameCenterBtn");
    musicAudioSource = bind.component<pv::AudioSource>("music");
    thisAudioSource = bind.componentOn<pv::AudioSource>(node(), "ball");
    ballRollingAudioSource = bind.component<pv::AudioSource>("ballRollingSoundObj");
    musicSliderComponent = bind.component<pv::Slider>("Canvas/Settings/MusicSlider");
    // The entries of screensNameStringsArray double as node names under Canvas. Renaming a screen
    // in one place and not the other makes the binding fail and the game refuse to start.
    for (size_t i = 0; i < screensObjArray.size(); ++i)
        screensObjArray[i] = bind.node("Canvas/" + screensNameStringsArray[i]);
    bindPrimaryControls(bind);
    // A failure in awake counts as well, even if every lookup here succeeded. The two messages are
    // joined with a semicolon only when both exist.
    sceneBound_ = bind.ok() && awakeBindError_.empty();
    if (!sceneBound_) {
        std::string error = awakeBindError_;
        if (!bind.ok()) error += (error.empty() ? "" : "; ") + bind.error("mainScript");
        pv::log(error, "; the game cannot start");
    }
    return sceneBound_;
}

// Where both a component and its node are needed, the component is looked up and the node taken
// from it, so the two cannot disagree. The null checks let binding carry on to the final ok()
// after a miss.
void mainScript::bindPlayNodes(SceneBinder& bind) {
    thisTransform = &node();
    thisRigidbody = bind.componentOn<pv::RigidBody>(node(), "ball");
    cameraObjCamera = bind.component<pv::Camera>("camera");
    cameraObjTransform = cameraObjCamera ? &cameraObjCamera->node() : nullptr;
    innerMeshObj = innerMeshTransform = bind.node("ball/ballMesh");
    innerMeshRenderer =
        innerMeshObj ? bind.componentOn<pv::MeshRenderer>(*innerMeshObj, "ball/ballMesh") : nullptr;
    // The ball's look is the main texture of this material.
    if (innerMeshRenderer)
        bind.require(innerMeshRenderer->sharedMaterial() != nullptr,
                     "'ball/ballMesh' (a material on its renderer)");
    ballShadowObjTransform = bind.node("ballShadow");
    ballGutterShadowObj = bind.node("ballShadow/ballShadowGutter");
    levelParentObj = bind.node("levelParent");
    touchTrailEffect = bind.component<pv::ParticleEffect>("touchTrail");
    touchTrailObjTransform = touchTrailEffect ? &touchTrailEffect->node() : nullptr;
    // One index ties a pin together everywhere: its body, its node, its marker on the rack
    // display, its entry in pinPosArray and its slot in a shot recording. Pin 0 is the head pin,
    // whose position the computer's throw and the replay both use.
    for (size_t i = 0; i < pinsArray.size(); ++i) {
        pinsRigidbodyArray[i] = bind.component<pv::RigidBody>("pin" + std::to_string(i));
        pinsArray[i] = pinsRigidbodyArray[i] ? &pinsRigidbodyArray[i]->node() : nullptr;
        uiPinsDisplayObjArray[i] = bind.node("PinsDisplay/Front" + std::to_string(i));
    }
    pinsDisplayObj = bind.node("PinsDisplay");
}

// Node paths are built from array indices, and the numbering differs by group: scores, totals,
// name tabs and leave bars start at 0, while name fields and practice pins start at 1. NamePlayer1
// therefore lands in slot 0.
void mainScript::bindInterfaceNodes(SceneBinder& bind) {
    bannerAdPlaceObj = bind.node("Canvas/BannerAdPlace");
    menuBgObj = bind.node("Canvas/BG");
    mainCanvas = bind.component<pv::Canvas>("Canvas");
    menuParticleObj = bind.node("cameraUI/menuParticle");
    const std::string card = "Canvas/InGame/ScorecardParent";
    scorecardObj = bind.node(card + "/Scorecard");
    scorecardParentRectTransform = bind.component<pv::RectTransform>(card);
    scorecardArrowTransform = bind.node(card + "/Arrow");
    for (size_t k = 0; k < scorecardScoreTexts.size(); ++k)
        scorecardScoreTexts[k] = bind.component<pv::Text>(card + "/Scorecard/Score" + std::to_string(k));
    for (size_t k = 0; k < scorecardTotalTexts.size(); ++k)
        scorecardTotalTexts[k] = bind.component<pv::Text>(card + "/Scorecard/Total" + std::to_string(k));
    for (size_t k = 0; k < scorecardNamesBtnsRectTransform.size(); ++k) {
        const std::string tab = card + "/NamesGroup/NameBtn" + std::to_string(k);
        scorecardNamesBtnsRectTransform[k] = bind.component<pv::RectTransform>(tab);
        scorecardNamesBtnsButton[k] = bind.component<pv::Button>(tab);
        scorecardNamesTexts[k] = bind.component<pv::Text>(tab + "/Text");
    }
    bottomBlinkingTextText = bind.component<pv::Text>("Canvas/InGame/BottomBlinkingText");
    bottomBlinkingTextObj = bottomBlinkingTextText ? &bottomBlinkingTextText->node() : nullptr;
    termDisplayObj = bind.node("Canvas/InGame/TermDisplay");
    powerMeterObj = bind.node("Canvas/InGame/PowerMeter");
    powerMeterFill = bind.component<pv::Image>("Canvas/InGame/PowerMeter/Fill");
    powerMeterHookObj = bind.node("Canvas/InGame/PowerMeter/Hook");
    powerMeterHookFill = bind.component<pv::RectTransform>("Canvas/InGame/PowerMeter/Hook/Fill");
    for (size_t i = 0; i < enterNamePlayerTexts.size(); ++i)
        enterNamePlayerTexts[i] =
            bind.component<pv::InputField>("Canvas/EnterName/NamePlayer" + std::to_string(i + 1));
    ballSelectLeftArrow = bind.node("Canvas/BallSelect/ArrowsParent/LeftArrow");
    ballSelectRightArrow = bind.node("Canvas/BallSelect/ArrowsParent/RightArrow");
    ballSelectOkBtnText = bind.component<pv::Text>("Canvas/BallSelect/OkBtn/Text");
    ballSelectSetTitleText = bind.component<pv::Text>("Canvas/BallSelect/SetTitle");
    ballsLockedObj = bind.node("ballSelectionParent/ballsLocked");
    const std::string over = "Canvas/GameOver/";
    gameOverPanelDraw = bind.node(over + "Panels/Draw");
    gameOverPanelSinglePlayer = bind.node(over + "Panels/SinglePlayer");
    gameOverSinglePlayerScoreText = bind.component<pv::Text>(over + "Panels/SinglePlayer/ScoreText");
    gameOverSPNewBestScore = bind.node(over + "Panels/SinglePlayer/NewBestScore");
    gameOverSPPerfectScore = bind.node(over + "Panels/SinglePlayer/PerfectScore");
    gameOverPanelVsCPU = bind.node(over + "Panels/VsCPU");
    gameOverVsCPUP1NameText = bind.component<pv::Text>(over + "Panels/VsCPU/NamePlayer1Text");
    gameOverVsCPUScoreP1Text = bind.component<pv::Text>(over + "Panels/VsCPU/ScorePlayer1Text");
    gameOverVsCPUScoreP2Text = bind.component<pv::Text>(over + "Panels/VsCPU/ScorePlayer2Text");
    gameOverVsCPUWinnerNameText = bind.component<pv::Text>(over + "Panels/VsCPU/WinnerNameText");
    gameOverPanelPassNPlay = bind.node(over + "Panels/PassNPlay");
    gameOverPassNPlayAllScoresText = bind.component<pv::Text>(over + "Panels/PassNPlay/AllScoresText");
    gameOverPassNPlayNameText = bind.component<pv::Text>(over + "Panels/PassNPlay/NameText");
    gameOverButtonsParent = bind.node(over + "ButtonsPlace/Buttons");
    gameOverLoadingRound = bind.node(over + "ButtonsPlace/LoadingRound");
    gameOverParticlesParent = bind.node(over + "ParticlesParent");
    gameOverCardNameText = bind.component<pv::Text>(over + "Card/Name");
    for (size_t k = 0; k < gameOverCardScoreTexts.size(); ++k)
        gameOverCardScoreTexts[k] = bind.component<pv::Text>(over + "Card/Sheet/Score" + std::to_string(k));
    for (size_t k = 0; k < gameOverCardTotalTexts.size(); ++k)
        gameOverCardTotalTexts[k] = bind.component<pv::Text>(over + "Card/Sheet/Total" + std::to_string(k));
    highScoreText = bind.component<pv::Text>("Canvas/HighScores/Texts");
    promoPanel = bind.component<newGamePromo>("Canvas/MoreGames");
    ratePrompt = bind.component<rateGameMsgScript>("Canvas/RateGame");
    spinToggleComponent1 = bind.component<pv::Toggle>("Canvas/Settings/SpinToggle1");
    spinToggleComponent2 = bind.component<pv::Toggle>("Canvas/Settings/SpinToggle2");
    languageButtonsObj = bind.node("Canvas/Settings/Language");
    cpuLevelButtonsObj = bind.node("Canvas/ModeSelect/Level");
    for (size_t i = 0; i < practicePinImages.size(); ++i)
        practicePinImages[i] = bind.component<pv::Image>("Canvas/Practice/Rack/Pin" + std::to_string(i + 1));
    const std::string leaves = "Canvas/LeaveStats/";
    leaveStatsPlayerText = bind.component<pv::Text>(leaves + "Player");
    leaveStatsFiguresText = bind.component<pv::Text>(leaves + "Panel/Figures");
    leaveStatsEmptyObj = bind.node(leaves + "Panel/Empty");
    for (size_t i = 0; i < leaveStatsBars.size(); ++i) {
        const std::string bar = leaves + "Panel/Bar" + std::to_string(i);
        LeaveBar& b = leaveStatsBars[i];
        b.node = bind.node(bar);
        b.leave = bind.component<pv::Text>(bar + "/Leave");
        b.fill = bind.component<pv::RectTransform>(bar + "/Track/Fill");
        // The width of the track as laid out in the scene is kept beside its fill. The check is
        // needed because a failed lookup is not reported until bindScene asks the binder.
        if (auto* track = bind.component<pv::RectTransform>(bar + "/Track"))
            b.trackWidth = track->sizeDelta.x;
        b.value = bind.component<pv::Text>(bar + "/Value");
        b.practice = bind.component<pv::Text>(bar + "/Practice");
    }
    spinTooltips[0] = bind.component<tooltipScript>("Canvas/Settings/SpinTooltip1");
    spinTooltips[1] = bind.component<tooltipScript>("Canvas/Settings/SpinTooltip2");
    helpSteeringTextObj = bind.node("Canvas/Help/Text");
    helpHookTextObj = bind.node("Canvas/Help/HookText");
}

// Called from start once bindScene has succeeded, so pointers are used here without checks. It
// records positions as the scene laid them out, before play moves anything, and puts saved values
// into the controls.
void mainScript::prepareBoundNodes() {
    // The play nodes, in the order they are bound.
    ballGutterShadowObj->setActive(false);
    levelParentObj->setActive(false);
    touchTrailEffect->stop();
    for (size_t i = 0; i < pinsArray.size(); ++i)
        pinPosArray[i] = pinsArray[i]->position();
    // The interface nodes.
    scorecardObj->setActive(false);
    // Read before placeScorecard, which overwrites this same y. A second reading later would take
    // a partly slid card for its resting place.
    scorecardTargetPosY = scorecardParentRectTransform->anchoredPosition.y;
    placeScorecard();
    termDisplayObj->setActive(false);
    for (size_t i = 0; i < enterNamePlayerTexts.size(); ++i)
        enterNamePlayerTexts[i]->setTextWithoutNotify(playerNames[i]);
    setHighScoresText();
    setSpinToggleOption(spinAfterThrow);
    // Has to follow the pin loop above, because it copies pinPosArray[0] as the replay's head pin.
    // It also needs levelParentObj, under which it creates the replay's own bodies.
    prepareInstantReplay();
    showCpuLevel();
    showPracticePicker();
    showLeaveStats();
}

// The order is part of the behaviour. Menus and the back key are served in every state; a replay
// and then the ball selection each end the frame early, so throwing, the camera, the shadow and
// the in-game timer stand still under them.
void mainScript::update() {
    pv::Input& in = input();
    if (engine().screenWidth() != stripFitFor_.x || engine().screenHeight() != stripFitFor_.y) fitTapStrip();
    updateMenuSystem();
    // The pin rack display belongs to the lane: not over the ball selection's carousel.
    const bool rackShown = levelParentObj->activeSelf() && !bBallSelectionActive && !instantReplayPlaying();
    if (pinsDisplayObj->activeSelf() != rackShown) pinsDisplayObj->setActive(rackShown);
    // Read ahead of the replay branch, so the back key also works while a replay plays. A pause
    // that results is seen by stepInstantReplay in the same frame.
    if (in.backKeyReleased()) backButtonFunctions();
    // A replay has the screen to itself while it plays: the match stands still under it.
    if (instantReplayPlaying()) {
        stepInstantReplay();
        return;
    }
    showInstantReplayButtons();
    keyInput();
    if (bBallSelectionActive) {
        ballSelectionUpdate();
        return;
    }

    if (scorecardActive) slideScorecard();
    watchPinsSettle();
    // With a single player there is no turn to announce, so the display is left where awake put
    // it.
    if (playerCount != 1) {
        curTurnAnimValue = pv::dampTowards(curTurnAnimValue, curTurnAnimTarget, curTurnAnimVel,
                                           menu::kSlideTime, time().deltaTime);
        placeTurnDisplay();
    }
    if (curScreen == screens::kHelp) {
        // A tap dismisses the help once; the help being left takes no second one.
        if (in.pointerUpThisFrame() && !leavingScreen()) backButtonFunctions();
    } else if (throwInputOpen()) {
        throwInput();
        keyThrowInput();
    } else if (keyPower_ >= 0) {
        // Paused, or the computer's turn: the power held goes.
        keyPower_ = -1;
        showPowerMeter();
    }
    // Runs before the field of view is worked out below, which relies on the camera position and
    // camTargetPosZ of this same frame.
    cameraFollow();

    // A ray of 100 units goes from the ball along its node's own down direction and meets only the
    // ground layers. If it hits nothing, the shadow stays at its last point.
    auto& world = scene().system<pv::PhysicsWorld>();
    if (world.raycast(thisRigidbody->position(), -node().up(), 100.0f, static_cast<uint32_t>(layerMaskGround),
                      rayHit))
        ballShadowObjTransform->setPosition(rayHit.point);
    // The view widens as the camera falls behind its target: a lag of exactly kLagPerDegree adds
    // one degree to the rolling view, twice that adds two. Before a shot starts the field of view
    // is not touched here.
    if (shotStarted)
        cameraObjCamera->fieldOfView =
            camera::kRollingFieldOfView +
            std::abs(cameraObjTransform->position().z - camTargetPosZ) / camera::kLagPerDegree;

    // Counts scaled time, and only in frames that get this far on the in-game screen, so pauses,
    // replays and ball selection add nothing. Resetting to 0 drops any overshoot rather than
    // carrying it into the next interval.
    if (curScreen == screens::kInGame) {
        timer += time().deltaTime;
        if (timer >= menu::kInGameNoticeSeconds) {
            notifyHost("Show30sYS", "30sYS");
            timer = 0;
        }
    }
}

// Decides whether touch and keys may steer a throw. It does not ask whether a ball is already
// rolling; update also uses it to drop a held key power as soon as it turns false.
bool mainScript::throwInputOpen() const {
    return curScreen == "InGame" && !bGamePaused && !bGameComplete && !aiPlaying && !bBallSelectionActive;
}

// scorecardAnimValue runs from 0, card fully shown, to 1, card gone. update calls this only while
// scorecardActive is set, so whoever brings the card back must set that flag as well as the
// target.
void mainScript::slideScorecard() {
    pv::Input& in = input();
    scorecardAnimValue = pv::dampTowards(scorecardAnimValue, scorecardAnimTarget, scorecardAnimVel,
                                         menu::kCardSlideTime, time().deltaTime);
    placeScorecard();
    // A damped value creeps towards its target and need not land on it, so a threshold ends the
    // slide. Clearing scorecardActive also stops further calls from update.
    if (scorecardAnimValue > menu::kCardGone) {
        scorecardActive = false;
        scorecardObj->setActive(false);
    }
    // A press on a control (the pause button, say) is the control's alone.
    if (in.pointerDownThisFrame() && !ballReachedEnd && scorecardAnimValue < menu::kCardShown &&
        !bGameComplete &&
        in.pressPosition().y < menu::kCardDismissHeight * static_cast<float>(engine().screenHeight()) &&
        !isOnControl(in.pressPosition())) {
        hideScorecard();
        // This tap put the card away; it is not the first half of a double tap on the ball.
        scorecardDismissTap_ = true;
    }
}

// At value 0 the card sits at scorecardTargetPosY with the arrow at -180 degrees; at 1 it is at y
// 0 with the arrow at 0. With a target of -200, a value of 0.25 gives y -150 and an arrow angle of
// -135.
void mainScript::placeScorecard() {
    ExtensionMethods::SetAnchoredPositionY(*scorecardParentRectTransform,
                                           scorecardTargetPosY - scorecardAnimValue * scorecardTargetPosY);
    ExtensionMethods::SetEulerAnglesZ(*scorecardArrowTransform, (1 - scorecardAnimValue) * -180.0f);
}

// The same scheme as the card, sideways: value 0 is the scene's own position and value 1 is x 0.
void mainScript::placeTurnDisplay() {
    ExtensionMethods::SetAnchoredPositionX(
        *curTurnDisplayRectTransform, curTurnDisplayTargetPosX - curTurnAnimValue * curTurnDisplayTargetPosX);
}

// Each axis eases with its own time and its own velocity, which carries over between frames and
// must not be shared. The height is left alone.
void mainScript::cameraFollow() {
    const pv::Vec3 ball = node().position();
    aimCamera(ball);
    const float dt = time().deltaTime;
    pv::Vec3 cam = cameraObjTransform->position();
    cam.z = pv::dampTowards(cam.z, camTargetPosZ, camVelocityZ, camera::kFollowTimeZ, dt);
    cam.x = pv::dampTowards(cam.x, camTargetPosX, camVelocityX, camera::kFollowTimeX, dt);
    cameraObjTransform->setPosition(cam);
}

// Sets targets only; cameraFollow eases towards them and cutCameraToBall jumps to them. Once the
// ball passes camTargetPosLimitZ the camera holds at kStopZ and no longer chases it. Sideways it
// follows the ball up to the limit on either side, then centres when the ball reaches the end.
void mainScript::aimCamera(pv::Vec3 ball) {
    camTargetPosZ = ball.z < camTargetPosLimitZ ? ball.z - camera::kBehindBall : camera::kStopZ;
    // Reduced motion: the camera keeps to the lane's centre line rather than swaying with the ball.
    camTargetPosX = ballReachedEnd || reducedMotion
                        ? 0.0f
                        : std::clamp(ball.x, -static_cast<float>(camTargetPosLimitX),
                                     static_cast<float>(camTargetPosLimitX));
}

// Jumps without easing. The velocities are cleared too, otherwise the next cameraFollow would
// drift off with the speed left from the earlier chase.
void mainScript::cutCameraToBall() {
    aimCamera(node().position());
    const pv::Vec3 cam = cameraObjTransform->position();
    cameraObjTransform->setPosition({camTargetPosX, cam.y, camTargetPosZ});
    camVelocityX = camVelocityZ = 0;
}

// The pose is recorded before ballMotionStep acts, so the first recorded step shows the ball as it
// was released. Swapping the two would shift each recorded pose against the motion applied in its
// step.
void mainScript::fixedUpdate() {
    recordShotStep();
    ballMotionStep();
}

void mainScript::onDisable() {
    // A computer turn in flight never outlives the controller's activity.
    stopComputerTurn();
}

// Refused during ball selection and after the game's end. bGamePaused matters beyond the menu: the
// computer's turn takes a hidden lane without this flag to mean the match was left, and gives up
// its ball.
void mainScript::pauseGameFunction() {
    if (bBallSelectionActive || bGameComplete) return;
    switchScreen(std::string(screens::kPause));
    bGamePaused = true;
    time().timeScale = 0;
    ballRollingAudioSource->setVolume(0);
    showMenuBackdrop(true);
}

// Clears the flag and shows the lane again in one call, so a waiting computer turn never finds the
// lane hidden and the match unpaused. It does not change the current screen itself.
void mainScript::resumeGameFunction() {
    bGamePaused = false;
    // A replay paused with the match goes on playing, and the match keeps still under it.
    time().timeScale = instantReplayPlaying() ? 0.0f : 1.0f;
    showMenuBackdrop(false);
}

// Lane and menu background are exact opposites. Hiding the lane also takes away the pin rack
// display, which update derives from levelParentObj. The replay of the best ball uses this too, to
// step out of the result screen and back.
void mainScript::showMenuBackdrop(bool on) {
    levelParentObj->setActive(!on);
    menuBgObj->setActive(on);
    menuParticleObj->setActive(on);
}

// Taps are counted up to the threshold: if it were 5, four taps would do nothing visible and the
// fifth would switch the mode on. After that the first check ignores further taps, so the message
// appears once.
void mainScript::onClickCheatBtn() {
    if (CHEAT_ENABLED) return;
    if (++cheatTapCount < CHEAT_UNLOCK_TAPS) return;
    CHEAT_ENABLED = true;
    messageBoxOk("CHEAT ENABLED!", "");
}

// Hides the button that leads to goToGameCenter. That function and the two submit functions have
// empty bodies, so calls to them have no effect on the match.
void mainScript::gameCenterInit() {
    gameCenterBtnObj->setActive(false);
}

void mainScript::gcSubmitScore(long, const std::string&) {}
void mainScript::gcSubmitAchievement(const std::string&, double) {}
void mainScript::goToGameCenter() {}
