// mainScript: the game controller on the scene node "ball". It holds the whole state of a match
// and is the hub of the game; its methods are defined in the folders of the subsystems that own
// them (match/, scoring/, services/, ui/, ...).
#pragma once

#include "match/cpu_level.h"
#include "match/instant_replay.h"
#include "match/match_rules.h"
#include "match/shot_recording.h"
#include "match/throw_shape.h"
#include "match/tuning.h"
#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifecycle.h"
#include "platform/core/reflection.h"
#include "platform/physics/collision.h"
#include "ui/screen_table.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class newGamePromo;
class rateGameMsgScript;
class tooltipScript;

class SceneBinder;

namespace pv {
class AudioClip;
class Button;
class Image;
class AudioSource;
class Canvas;
class Image;
class Selectable;
class Camera;
class CanvasGroup;
class InputField;
class MeshRenderer;
class ParticleEffect;
class Node;
class RectTransform;
class RigidBody;
class Slider;
class Text;
class Texture;
class Toggle;
} // namespace pv

class mainScript : public pv::Behaviour {
public:
    enum GAME_MODES { NORMAL = 0, VS_CPU = 1 };

    // Constants (the code uses the values directly).
    static constexpr float screenRefWidth = 320.0f;
    static constexpr int camTargetPosLimitX = 2;
    static constexpr int camTargetPosLimitZ = 85;
    static constexpr int minForce = 30;
    static constexpr int maxForce = 70;
    static constexpr int forceCancel = 20;
    static constexpr int MAX_SHOOT_ANGLE = 25;
    static constexpr int SHOOT_FORCE = 70;
    // The physics step the per-step constants (pocket push, mesh spin) were tuned for.
    static constexpr float kTunedStep = 0.02f;
    // Presses of the hidden button that switch the test mode on.
    static constexpr int CHEAT_UNLOCK_TAPS = 12;

    // Application-wide state.
    static std::string version;
    static int THIS_GAME_ID;
    static std::string gameNameString;
    static bool ANDROID_HD_VERSION;
    static int startupCounter;
    static bool promoActive;
    static int playerCount;
    static std::array<std::string, 4> playerNames;
    static int totalStrikesVal, totalSparesVal, totalThrowsVal, totalGamesPlayed, totalScore, bestScore;
    static std::string averageScore;
    static bool soundEnabled, soundCheersEnabled;
    // Desktop settings: the window fills the screen; menus fade instead of flying in and the
    // camera keeps to the lane's centre line.
    static bool fullscreenEnabled, reducedMotion;
    static float musicVol;
    // The computer's strength against the player (stored; chosen on the mode screen).
    static CpuLevel cpuLevel;
    static std::string URL_FREE_GAME, URL_PAID_GAME, URL_FREE_HD_GAME;
    static bool adsRemoved;
    static int adDisplacement;
    static std::string curScreen;
    static float dtTimeAtLastFrame, dtTimeAtCurrentFrame, deltaTimeCustom;
    static bool bAnimateGui;
    static float btnAnimValue;
    static float gameNamePos;

    // Match state.
    GAME_MODES gameMode = NORMAL;
    int currentTurn = 0;
    int curFrame = 0;
    int curShot = 0;
    int passNPlayWinner = 0;
    std::string playerNameString;
    bool bGamePaused = false;
    bool bGameComplete = false;
    bool shotStarted = false;
    bool hitStarted = false;
    bool ballReachedEnd = false;
    bool enteredGutterballTrigger = false;
    bool strikeSoundPlayed = false;
    bool aiPlaying = false;
    int totalFallenPins = 0;
    std::array<int, 10> fallenArray{};
    float ballOffsetLimit = 4.5f;
    pv::Vec3 ballStartPos{0};
    std::array<pv::Vec3, 10> pinPosArray{};
    float TAP_RECT_HEIGHT = 0;
    float pauseBtnSize = 0;
    int screenWidth = 0;
    float screenMul = 1;
    // Where the tap strip (the interface column, screenWidth wide) starts from the window's left.
    float tapStripLeft() const { return stripLeft_; }
    float camTargetPosX = 0, camTargetPosZ = 0;
    float camVelocityX = 0, camVelocityZ = 0;
    int layerMaskGround = 1; // set per scene: layers the shadow ray hits
    pv::RaycastHit rayHit;
    float timer = 0;
    bool CHEAT_ENABLED = false;
    int cheatTapCount = 0;
    bool showHelpScreen = true;
    bool firstEntryAdShown = false;
    float musicVolMultiplierMenu = 1.0f;
    float musicVolMultiplierInGame = 0.75f;
    bool spinAfterThrow = true;

    // Throw gesture.
    bool tapStarted = false;
    pv::Vec2 tapStartPos{0}, tapEndPos{0};
    float tapStartTime = 0, tapEndTime = 0, tapEndDuration = 0;
    float doubleTapFirstTapTime = -10.0f;
    float curX = 0, prevX = 0;
    float shootForce = 0, shootAngle = 0;
    float spinValue = 0;
    float spinTouchStartX = 0, spinTouchMinX = 0, spinTouchMaxX = 0, spinTouchEndX = 0;

    // Score sheets, one row per player slot.
    std::array<int, 4> throwNumber{}, throwNumForString{}, nextFrameToCalculate{},
        nextFrameToCalculateShotNum{}, lastTurkeyHappened{};
    std::array<std::array<int, 10>, 4> runningTotalScoreArray{}, strikeSpareArray{};
    std::array<std::array<int, 21>, 4> eachShotScoreArray{};
    std::array<std::array<std::string, 21>, 4> eachShotScoreString{};

    // Ball choices and high scores.
    std::array<int, 4> curSelectedBall{}, ballSelectionGroup{}, randomBallEnabled{};
    std::array<int, 5> highscoresArray{};
    std::array<std::string, 5> highscoresNamesArray{};

    // Scene references, bound at start-up. Here and below, every raw pointer to a node or a
    // component is bound through SceneBinder and held under its invariant (match/scene_binder.h):
    // it points into the controller's own scene, which the game never replaces or prunes.
    pv::RigidBody* thisRigidbody = nullptr;
    pv::Node* thisTransform = nullptr;
    pv::Node* cameraObjTransform = nullptr;
    pv::Camera* cameraObjCamera = nullptr;
    pv::Node* innerMeshObj = nullptr;
    pv::Node* innerMeshTransform = nullptr;
    pv::Node* ballShadowObjTransform = nullptr;
    pv::Node* ballGutterShadowObj = nullptr;
    pv::Node* levelParentObj = nullptr;
    pv::Node* touchTrailObjTransform = nullptr;
    std::array<pv::Node*, 10> pinsArray{};
    std::array<pv::RigidBody*, 10> pinsRigidbodyArray{};
    std::array<pv::Node*, 10> uiPinsDisplayObjArray{};
    pv::Node* bannerAdPlaceObj = nullptr;
    pv::Node* menuBgObj = nullptr;
    pv::Node* menuParticleObj = nullptr;
    pv::AudioSource* musicAudioSource = nullptr;
    pv::AudioSource* thisAudioSource = nullptr;
    pv::AudioSource* ballRollingAudioSource = nullptr;

    // Sound clips, assigned in the scene.
    std::shared_ptr<pv::AudioClip> buttonClickSound, onePinFallSound, gameCompleteSound, gameCompleteMusic;
    std::vector<std::shared_ptr<pv::AudioClip>> strikeSounds, strikeCheersSounds, spareCheersSounds,
        gutterballSounds;

    // Scorecard and current-turn display.
    pv::Node* scorecardObj = nullptr;
    pv::RectTransform* scorecardParentRectTransform = nullptr;
    float scorecardTargetPosY = 0;
    pv::Node* scorecardArrowTransform = nullptr;
    std::array<pv::Text*, 21> scorecardScoreTexts{};
    std::array<pv::Text*, 10> scorecardTotalTexts{};
    std::array<pv::RectTransform*, 4> scorecardNamesBtnsRectTransform{};
    std::array<pv::Button*, 4> scorecardNamesBtnsButton{};
    std::array<pv::Text*, 4> scorecardNamesTexts{};
    bool scorecardActive = false;
    float scorecardAnimValue = 1, scorecardAnimTarget = 1, scorecardAnimVel = 0;
    int scorecardCurrentPlayer = 0;
    bool scorecardShowingFromArrow = false;
    pv::RectTransform* curTurnDisplayRectTransform = nullptr;
    float curTurnDisplayTargetPosX = 0;
    pv::Text* curTurnDisplayText = nullptr;
    float curTurnAnimValue = 1, curTurnAnimTarget = 1, curTurnAnimVel = 0;
    pv::Node* bottomBlinkingTextObj = nullptr;
    pv::Text* bottomBlinkingTextText = nullptr;

    // Shot badge.
    pv::Node* termDisplayObj = nullptr;

    // Screen table.
    // The screen table, in its fixed order (tools check screen names against it too).
    static constexpr std::array<std::string_view, screens::kCount> kScreenNames{
        screens::kMainMenu,   screens::kModeSelect, screens::kEnterName, screens::kAbout,
        screens::kBallSelect, screens::kStats,      screens::kInGame,    screens::kPause,
        screens::kGameOver,   screens::kMessageBox, screens::kHelp,      screens::kSettings,
        screens::kHighScores, screens::kPractice,   screens::kLeaveStats};
    // Built from the screen table at setup.
    std::array<std::string, screens::kCount> screensNameStringsArray = screens::nameStrings();
    std::unordered_map<std::string, int> screensNameArray;
    std::array<pv::Node*, screens::kCount> screensObjArray{};
    std::string prevScreen;
    std::string screenToGoAfterMenuAnim = "null";
    std::string whatToDoAfterMenuAnim;
    float btnAnimTarget = 0, btnAnimVel = 0, btnAnimCompleteCheckVal = 0;
    float gameNameTargetPos = 0, gameNameVel = 0;
    // The promotion panel, closed by the back key while it shows.
    newGamePromo* promoPanel = nullptr;
    // The rate prompt, closed by the back key before anything under it.
    rateGameMsgScript* ratePrompt = nullptr;
    // The result's copy of the finished sheet: the player's name, 21 marks, 10 totals.
    pv::Text* gameOverCardNameText = nullptr;
    std::array<pv::Text*, 21> gameOverCardScoreTexts{};
    std::array<pv::Text*, 10> gameOverCardTotalTexts{};
    // Fills the result's card: the first player's sheet, or the winner's in pass-and-play.
    void setGameOverCard();
    // The pin rack display's own canvas, shown with the lane.
    pv::Node* pinsDisplayObj = nullptr;
    // The help's two descriptions of the throw, one per spin style.
    pv::Node* helpSteeringTextObj = nullptr;
    pv::Node* helpHookTextObj = nullptr;
    // The settings' two spin tooltips, closed when the settings are left.
    std::array<tooltipScript*, 2> spinTooltips{};

    // Ball selection: a carousel of one set of eight looks, turned by dragging.
    bool bBallSelectionActive = false;
    std::array<std::shared_ptr<pv::Texture>, 16> ballsTextures{};
    pv::Node* ballSelectionParentObj = nullptr;
    pv::Node* ballSelectionObj = nullptr;
    pv::Node* ballSelectedObj = nullptr;
    std::array<pv::Node*, 8> ballSelBallsTransArray{};
    std::array<std::array<pv::Node*, 8>, 2> ballSelInnerBallsArray{};
    float ballSelRotationTarget = 0;
    float ballSelRotationVel = 0;
    pv::Vec3 ballSelBallRotateSpeed{0};
    bool showBallSelectHelp = true;
    pv::Toggle* randomBallToggleComponent = nullptr;
    pv::Node* ballSelectLeftArrow = nullptr;
    pv::Node* ballSelectRightArrow = nullptr;
    pv::Text* ballSelectOkBtnText = nullptr;
    pv::Text* ballSelectSetTitleText = nullptr;
    pv::Node* ballsLockedObj = nullptr;

    // Name entry and game over.
    std::array<pv::InputField*, 4> enterNamePlayerTexts{};
    pv::Node* gameOverPanelDraw = nullptr;
    pv::Node* gameOverPanelSinglePlayer = nullptr;
    pv::Node* gameOverPanelVsCPU = nullptr;
    pv::Node* gameOverPanelPassNPlay = nullptr;
    pv::Text* gameOverSinglePlayerScoreText = nullptr;
    pv::Node* gameOverSPNewBestScore = nullptr;
    pv::Node* gameOverSPPerfectScore = nullptr;
    pv::Text* gameOverVsCPUP1NameText = nullptr;
    pv::Text* gameOverVsCPUScoreP1Text = nullptr;
    pv::Text* gameOverVsCPUScoreP2Text = nullptr;
    pv::Text* gameOverVsCPUWinnerNameText = nullptr;
    pv::Text* gameOverPassNPlayAllScoresText = nullptr;
    pv::Text* gameOverPassNPlayNameText = nullptr;
    pv::Node* gameOverButtonsParent = nullptr;
    pv::Node* gameOverLoadingRound = nullptr;
    pv::Node* gameOverParticlesParent = nullptr;

    // Engine hooks: creation, start-up, frame and physics step in match/mainScript_controller.cpp;
    // the collision and trigger handlers in match/mainScript_pins.cpp.
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const pv::Collision& collision) override;
    void onTriggerEnter(pv::Collider& other) override;
    void onDisable() override;
    void onDestroy() override;

    // Controller (match/mainScript_controller.cpp).
    void pauseGameFunction();
    void resumeGameFunction();
    void onClickCheatBtn();
    void gameCenterInit();
    void gcSubmitScore(long score, const std::string& boardId);
    void gcSubmitAchievement(const std::string& achievementID, double progressVal);
    void goToGameCenter();

    // Throw gesture and ball motion (match/mainScript_throw.cpp).
    void throwInput();
    void throwTheBall();
    void ballMotionStep();
    // The throw's own moves, for every input source (the pointer's gesture calls them; a key or
    // a game pad may too, while throwInputOpen()). Distances are shares of the screen width, so
    // a source without pixels picks its own step.
    // Whether the player may aim or throw now (in play, not paused, over or the computer's turn).
    bool throwInputOpen() const;
    // Moves the waiting ball sideways by a drag of this share of the width, within the lane.
    void aimBall(float widths);
    // Sets the waiting ball rolling; false (and nothing changes) while a ball is rolling.
    bool launchBall(const ThrowShape& shape);
    // Steering style: pushes the rolling ball sideways by a drag of this share of the width.
    void steerBall(float widths);
    // The throw from keys and game pads (match/mainScript_keythrow.cpp): Left/Right place the
    // ball, holding Space fills the power meter, its release throws; Left/Right then steer.
    void keyThrowInput();
    // The power held so far (0..1), or -1 while Space is not held for a throw.
    float keyPower() const { return keyPower_; }
    // The hook set while holding Space in the hook style (units/s², + curves right).
    float keyHook() const { return keyHook_; }

    // Pins and shot resolution (match/mainScript_pins.cpp).
    void fallTriggerOnExit(int pinName);
    void gutterballSoundInvoke();
    // Resolves the shot: settle it, record the ball, deal with the rack, park the ball and the
    // camera, pass the turn, show the card and the next bowler's ball.
    void resetBall();
    void resetPins();
    void switchTurn();
    // Stops the ball and puts it back where every throw starts.
    void parkBall();
    // Each frame after the ball reached the end: once the standing pins rest, the shot is
    // decided and its badge shows.
    void watchPinsSettle();
    // Resolves a decided shot now instead of at the end of the wait; false when not decided.
    bool skipShotWait();
    // The shot's badge (and the test name's ten pins), once per shot.
    void decideShot();
    bool shotDecided() const { return shotDecided_; }
    // How long the completed card of a finished game stays (match/tuning.h).
    static constexpr float kLastCardSeconds = pins::kLastCardSeconds;

    // Match lifecycle (match/mainScript_lifecycle.cpp).
    void setGameMode(int val);
    void setPlayerCount(int val);
    void startGame();
    // One scorecard name tab per player of the next game (part of a start from the name entry).
    void layoutNameTabs();
    void gameCompleteEvent();
    void showGameOverBtnsInvoke();
    void quitToMainMenu();
    void callbackQuit();
    void callbackRestart();
    void requestAdInterstitialInvoke();
    void ShowInterstitialInvoke();

    // Spare practice (match/mainScript_practice.cpp): one leave, one ball, again at once.
    void startPractice(uint16_t leave);
    bool practiceActive() const { return practiceLeave_ != 0; }
    uint16_t practiceLeave() const { return practiceLeave_; }
    int practiceTries() const { return practiceTries_; }
    int practiceMade() const { return practiceMade_; }
    // The picker's controls: a common leave by index (past the list: a leave from the player's
    // own games), a pin of the rack picture (1-10) switched on or off, and the start.
    void onClickPracticeLeave(int index);
    void onClickPracticePin(int pin);
    void onClickPracticeStart();
    void practiceResultInvoke();
    // Back in play: practice returns to the mode screen, a game pauses.
    void backFromInGame();
    void backToModeSelect();
    // The statistics' page of leaves (records/mainScript_leave_stats.cpp): one player name at
    // a time, the arrows step through the names in the ball log.
    void onClickLeaveStats();
    void onClickLeaveStatsPlayer(int step);
    void backToStats();
    void showLeaveStats();
    struct LeaveBar {
        pv::Node* node = nullptr;
        pv::Text* leave = nullptr;
        pv::RectTransform* fill = nullptr;
        float trackWidth = 0;
        pv::Text* value = nullptr;
        pv::Text* practice = nullptr;
    };
    std::array<LeaveBar, 8> leaveStatsBars{};
    pv::Text* leaveStatsPlayerText = nullptr;
    pv::Text* leaveStatsFiguresText = nullptr;
    pv::Node* leaveStatsEmptyObj = nullptr;
    std::array<pv::Image*, 10> practicePinImages{};

    // Computer opponent (match/mainScript_ai.cpp).
    pv::Routine aiStart();
    // The mode screen's level buttons: 0 beginner, 1 club, 2 pro; stored at once.
    void onClickCpuLevel(int level);
    void setCpuLevel(CpuLevel level);
    // Marks the chosen level's button on the mode screen.
    void showCpuLevel();
    pv::Node* cpuLevelButtonsObj = nullptr;
    // Starts the computer's next ball, ending any ball of its still in flight.
    void startComputerTurn();

    // Shot badges (scoring/mainScript_badges.cpp): picks the badge and shows it.
    void decideTerm();

    // Frame scoring (scoring/mainScript_scoring.cpp): the rules of scoring/sheet.h and
    // match/match_rules.h run on a copy of the fields below.
    void resetScoreArrays();
    void calculateFrameScores();
    match::Match matchState() const;
    void storeMatch(const match::Match& m);
    // Shows what a scoring step changed and, when it ended the game, schedules its end.
    void afterScoring(match::Step step);

    // Scorecard and turn display (scoring/mainScript_scorecard.cpp).
    void showScorecard();
    void onClickScorecardArrow();
    void hideScorecard();
    void scorecardHideInvoke();
    void onScorecardHide();
    void setScoreTextsOnScorecard();
    void scorecardNamesBtnsOnClick(int val);
    void showCurrentTurnDisplay();
    void showBottomBlinkingText(const std::string& val);
    void hideBottomBlinkingText();

    // Screen manager (ui/mainScript_screens.cpp).
    void setupMenuSystem();
    void updateMenuSystem();
    void switchScreen(std::string targetScreen); // by value: callers pass prevScreen, which it overwrites
    // Back to prevScreen, without telling the host again (it heard when the screen was entered).
    void switchToPrevScreen();
    // Runs a controller method by name when the out-animation ends (a delayed call, so also
    // while paused); code passes the method itself.
    void doThisAfterAnim(std::string action);
    void doThisAfterAnim(void (mainScript::*action)());
    void backButtonFunctions();
    // Menus from keys and game pads (ui/mainScript_keys.cpp): arrows and Tab move the focus,
    // Enter and Space press the focused control as a click does; the focus starts on the
    // screen's primary control.
    void keyInput();
    // The back actions of the screen table's rows (ui/screen_table.cpp).
    void backToMainMenu();
    void backToMainMenuTitleIn();
    void backFromEnterName();
    void backFromStats();
    void backFromPause();
    void backFromHelp();
    void backFromSettings();
    void gameNameIn();
    void gameNameOut();
    void onClickHelp();

    // Message boxes (ui/mainScript_messages.cpp). Callbacks are controller methods by name.
    void messageBoxOk(const std::string& msg, const std::string& callback1);
    void messageBoxCancelYes(const std::string& msg, const std::string& callback1,
                             const std::string& callback2, const std::array<std::string, 2>& btnsText);
    void messageBoxOnCancel();
    void messageBoxOnYes();
    void askCloseGame();
    void askRestartGame();
    void askQuitGame();
    void callbackCloseGame();
    // The two answers of a question, in the language of the moment.
    std::array<std::string, 2> cancelYesTexts();

    // Settings (ui/mainScript_settings.cpp): the handlers of the settings screen's controls.
    void onSoundEnabledToggle(bool val);
    void onSoundCheersEnabledToggle(bool val);
    // Desktop (ui/mainScript_desktop.cpp): the fullscreen and reduced-motion settings, and the
    // window going to the background or losing the focus, which pauses a match as Back does.
    void onFullscreenToggle(bool val);
    void onReducedMotionToggle(bool val);
    void onAppPhase(pv::AppPhase phase);
    void watchDesktop();
    void onMusicSliderValueChange(float val);
    void setMenuMusicVol(float val);
    void setSpinToggleOption(bool val);
    // The second spin toggle (the hook) stands for the opposite setting.
    void onSpinToggle2(bool on);
    pv::Toggle* spinToggleComponent1 = nullptr;
    pv::Toggle* spinToggleComponent2 = nullptr;
    // The language buttons (Canvas/Settings/Language/<code>): the player's choice is stored and
    // shown at once.
    void onClickLanguage(std::string code);
    // The language of the start: --language, else the stored choice, else the run's default
    // (the system's in a player's window, else the game's own).
    void chooseStartLanguage();
    void applyLanguage(const std::string& code);
    pv::Node* languageButtonsObj = nullptr;

    // Outbound links (services/mainScript_links.cpp), for the about screen's buttons.
    void goToMakerSite();
    void goToFacebook();
    void goToTwitter();
    void goToYouTube();
    void onClickBuyAdFreeGame();
    void openLink(const std::string& address);

    // Ball selection (ballselect/mainScript_ballselect.cpp).
    void ballSelectionInit();
    void onClickSelectBall();
    void showBallSelection();
    void onBallSelectionActive();
    void ballSelectionUpdate();
    void onClickBallSelectArrow(int val);
    void switchBallSelectSet(int val);
    void onRandomBallToggle(bool val);
    void onClickBallSelectOk();
    void hideBallSelection();
    // Puts the look of the player about to bowl on the in-game ball.
    void setBallForPlayer();

    // Host notifications (services/mainScript_host.cpp): the log line, then the host call.
    void notifyHost(const char* method, const char* logLine);

    // Sounds (audio/mainScript_sounds.cpp): the interface click, when effects are on.
    void playButtonClickSound();

    // Saved data (records/mainScript_records.cpp): every stored key, statistics, high scores.
    void loadSavedData();
    // "Player 1" ... in the language of the moment, for slot i.
    std::string defaultPlayerName(size_t i);
    void renameDefaultPlayers();
    void savePlayersData();
    // The four settings, written when the settings screen is left.
    void saveSettings();
    void saveHighScore(const std::string& name, int score);
    void setHighScoresText();
    void onClickGameOverStats();
    void askResetStats();
    void callbackResetStats();
    // Adds to a lifetime counter (stopping at the largest int) and stores it at once.
    void countUp(int& counter, const char* key, int by = 1);
    // The ball log (records/mainScript_balls.cpp): one row per resolved ball.
    std::string modeLabel() const;
    uint16_t standingMask() const;
    void logBall(uint16_t standing, uint16_t knocked);
    static int saturatingAdd(int a, int b);
    pv::Text* highScoreText = nullptr;

    // Instant replay (match/mainScript_instant_replay.cpp): the last ball from the scorecard,
    // the game's best ball from the result screen; any tap or Back ends it.
    void onClickInstantReplay();
    void onClickBestShot();
    void endInstantReplay();
    bool instantReplayPlaying() const;
    // Back ends a replay that plays (not one waiting behind the pause screen).
    bool instantReplayTakesBack() const { return instantReplayPlaying() && !bGamePaused; }
    const InstantReplay& instantReplay() const { return instantReplay_; }
    InstantReplay& instantReplay() { return instantReplay_; }
    const ShotLibrary& shotLibrary() const { return shotLibrary_; }
    pv::Node* instantReplayBtnObj = nullptr;
    pv::Button* bestShotBtn = nullptr;
    // The things over the screens that Back closes first (ui/screen_table.cpp lists them).
    bool promotionPanelShowing() const { return promoActive; }
    bool ratePromptShowing() const;
    void closeRatePrompt();
    void closePromotionPanel();

    static void bind(pv::TypeBuilder<mainScript>& t);
    // The application-wide state as a fresh run starts with it (for runs of the game one after
    // another in one process: the monkey, the fuzzer).
    static void resetApplicationState();
    // The computer's routine is between its first step and its roll.
    bool computerTurnUnderway() const { return aiRoutineRunning_; }

    // Every node the controller needs was found (else it refuses to start a game).
    bool sceneBound() const { return sceneBound_; }

private:
    // Start-up: every lookup in one place; false (and one log line naming every missing path)
    // when the scene lacks something.
    bool bindScene();
    void bindPlayNodes(SceneBinder& bind);
    void bindInterfaceNodes(SceneBinder& bind);
    void bindBallSelectionNodes(SceneBinder& bind);
    void prepareBoundNodes();

    // The steps of resetBall (match/mainScript_pins.cpp).
    void settleShot();
    void recordShot();
    void hideFallenPins();
    void resetRack();
    void parkBallAndCamera();
    void showCardAfterShot();

    // Frame update pieces.
    void slideScorecard();
    void placeScorecard();
    void placeTurnDisplay();
    void cameraFollow();
    void aimCamera(pv::Vec3 ball);
    // Puts the camera where it follows the ball from, at once.
    void cutCameraToBall();
    void showMenuBackdrop(bool on);

    // Throw input pieces: one per pointer event, then the trail.
    void pressInput(pv::Vec2 pointer, float now);
    void dragInput(pv::Vec2 pointer, float now);
    void doubleTapInput(pv::Vec2 pointer, float now);
    void releaseInput(pv::Vec2 pointer, float now);
    void hookTrailInput(pv::Vec2 pointer, bool held);
    bool isOnBall(pv::Vec2 pointer);
    // A control (button, toggle, tab) takes a press at this point.
    bool isOnControl(pv::Vec2 pointer);
    void measureSpin(float endX);
    // The tap strip, pause corner and swipe width: the interface column's, fitted again when
    // the window changes shape.
    void fitTapStrip();
    pv::Canvas* mainCanvas = nullptr;
    // Where the column starts, in pixels from the left (0 unless the window is wider than it).
    float stripLeft_ = 0;
    // The window size the strip was fitted to (none yet).
    glm::ivec2 stripFitFor_{-1, -1};

    // Match lifecycle pieces.
    bool takeNamesFromEntry();
    // Cancels what the match being left still has scheduled, and the computer's turn.
    void abandonMatchInFlight();
    void stopComputerTurn();
    void endComputerTurn();
    void resetMatchState();
    void resetLaneForGame();
    void playGameCompleteSounds();
    void leaveGameCompleteMusic();
    void countGameInStatistics(int score);
    void showResultPanel(int s1, int s2);
    void showPassNPlayRanking();

    void startMenuAnimOut();
    void setScreenActive(const std::string& screen, bool on);
    // Closes the settings' tooltips that are open or opening; false when none was.
    bool closeOpenTooltips();
    // Presses reach the controls of a screen (false while it is being left).
    void takePresses(const std::string& screen, bool on);
    std::array<pv::CanvasGroup*, screens::kCount> screenGroups_{};
    // The action of the last arrival, scheduled for the next frame and not yet run.
    std::string arrivalAction_;
    // A change of screen is under way: the screen shown is on its way out, or has just come
    // with an action that has not run yet.
    bool leavingScreen() const;
    // A box shows or opens and has not been answered yet.
    bool messageBoxAwaitsAnswer() const;
    void dispatchCallback(const std::string& name);

    // Ball selection pieces.
    // The screen change to the carousel, shared by the button and the double tap on the ball.
    void requestBallSelection();
    // Index of the player whose choice the selection shows (currentTurn as an array index).
    size_t ballSelSlot() const;
    // One ball along the carousel: +1 the next ball (a drag to the right), -1 the previous.
    void stepBallSelection(int dir);
    void setRandomBallToggle(bool on);
    void drawBallRotateSpeed();
    void setBallLook(const std::shared_ptr<pv::Texture>& texture);

    // The preferences store, or the defaults when a run has none.
    int readInt(const std::string& key, int def);
    std::string readString(const std::string& key, const std::string& def);
    bool storeHas(const std::string& key);
    void storeInt(const std::string& key, int value);
    void storeString(const std::string& key, const std::string& value);
    void readHighScores();
    void updateAverageScore();
    // Starts the rolling sound of a ball just set in motion (silent with effects off).
    void startRollingSound();
    // The trail's particles, emitting only while they follow the finger. (These pointers too are
    // held under the binder's invariant.)
    pv::ParticleEffect* touchTrailEffect = nullptr;
    pv::Node* closeGameBtnObj = nullptr;
    pv::Node* gameCenterBtnObj = nullptr;
    pv::Slider* musicSliderComponent = nullptr;
    // The in-game ball's renderer, the carousel balls' renderers (group, position) and the
    // carousel's drag hint.
    pv::MeshRenderer* innerMeshRenderer = nullptr;
    std::array<std::array<pv::MeshRenderer*, 8>, 2> ballSelInnerRenderers{};
    pv::Node* ballSelectHelpHandObj = nullptr;
    // Where the carousel stands from the camera, as the scene places both; it opens there
    // wherever the camera has followed the ball.
    pv::Vec3 ballSelCameraOffset{0};
    std::string awakeBindError_;
    bool sceneBound_ = false;
    // Per screen, the controls its focus starts on (the first that can be pressed).
    std::array<std::vector<pv::Selectable*>, screens::kCount> primaryControls_{};
    // Per overlay, the control it takes the focus on when it opens over the screens.
    std::array<std::vector<pv::Selectable*>, screens::kOverlayCount> overlayControls_{};
    void bindPrimaryControls(SceneBinder& bind);
    void focusPrimaryControl();
    // The key throw: power held (-1: none), hook set, and the meter that shows them.
    float keyPower_ = -1;
    float keyHook_ = 0;
    pv::Node* powerMeterObj = nullptr;
    pv::Image* powerMeterFill = nullptr;
    pv::Node* powerMeterHookObj = nullptr;
    pv::RectTransform* powerMeterHookFill = nullptr;
    void showPowerMeter();
    // A press of the throw's key that is not a throw: it skips a decided shot's wait or puts
    // the scorecard away, as a tap does; false when it was neither.
    bool keyPressTaken();
    // The pointer press of this frame put the scorecard away.
    bool scorecardDismissTap_ = false;
    // The pointer's press went to a control or skipped a shot's wait: its drag and release are
    // not the game's.
    bool pressTaken_ = false;
    // The shot since the ball reached the end: decided (its badge shown), when the standing
    // pins were first seen still (-1: moving), when the end was reached.
    bool shotDecided_ = false;
    float pinsStillSince_ = -1;
    float endReachedTime_ = 0;
    // The foot of the upward swipe: where and when the finger began rising.
    pv::Vec2 swipeStartPos{0};
    float swipeStartTime = 0;
    // The routine of the computer's current ball, stopped when the match is left.
    pv::RoutineId aiRoutine = 0;
    // The lifecycle listener, removed with the controller.
    int lifecycleListener_ = 0;
    bool aiRoutineRunning_ = false;
    // The computer's turn came due while the ball selection was open: it starts when it closes.
    bool computerTurnWaiting_ = false;
    // The player slot the open ball selection belongs to.
    size_t ballSelPlayer_ = 0;
    // Practice: the leave set on the lane (0: no practice), its tally, the picker's pins.
    uint16_t practiceLeave_ = 0;
    int practiceTries_ = 0, practiceMade_ = 0;
    uint16_t practicePicked_ = 0;
    // The name the page of leaves shows, as an index into the log's names.
    size_t leaveStatsPlayer_ = 0;
    void setPracticeRack();
    void showPracticePlate();
    void showPracticePicker();
    void finishPracticeBall(uint16_t standing, uint16_t knocked);
    void leavePractice();
    // Leaves the match on the lane for a menu (the main menu, or the mode screen from practice).
    void leaveMatch();
    // The screen the name entry was entered from, where its back action returns.
    std::string enterNameFrom_;
    // Shot recording and instant replay pieces.
    void bindInstantReplayNodes(SceneBinder& bind);
    void prepareInstantReplay();
    void beginShotRecording();
    void recordShotStep();
    void recordShotContact(const pv::Node* pin);
    void recordShotFall(int pin);
    void finishShotPoses();
    void keepShotRecording();
    void forgetShots();
    const ShotRecording* replayableLastShot() const;
    bool instantReplayOffered() const;
    bool bestShotOffered() const;
    void showInstantReplayButtons();
    void startInstantReplay(const ShotRecording& shot);
    void stepInstantReplay();
    // The ball being rolled: its poses until the pins settle, its falls until it is resolved.
    ShotRecording shotRecording_;
    bool recordingPoses_ = false;
    bool shotInFlight_ = false;
    ShotLibrary shotLibrary_;
    InstantReplay::Scene instantReplayScene_;
    InstantReplay instantReplay_;
    // What a replay gives back: the time scale it found, whether it covered the result screen,
    // the frame it began (its own press does not end it).
    float replayTimeScale_ = 1;
    bool replayFromResult_ = false;
    uint64_t replayStartFrame_ = 0;
};
