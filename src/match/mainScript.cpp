// mainScript's shared state and its registration with the reflection registry.
#include "match/mainScript.h"

#include "audio/musicPlayer.h"
#include "build_settings.h"
#include "platform/audio/audio_clip.h"
#include "ui/messageBoxScript.h"

// These belong to the class and not to one mainScript, so they outlast any instance and keep their
// values when a scene's controller goes. Several start values are repeated in
// resetApplicationState: change both together, and give a new static a line there if a reset
// should cover it.
std::string mainScript::version;
int mainScript::THIS_GAME_ID = 29;
std::string mainScript::gameNameString = "Pinvale 3D";
bool mainScript::ANDROID_HD_VERSION = false;
int mainScript::startupCounter = 0;
bool mainScript::promoActive = false;
int mainScript::playerCount = 1;
// All four slots exist whatever playerCount says, and each is an empty string until it is filled.
std::array<std::string, 4> mainScript::playerNames; // from the store, or the default names, at start-up
int mainScript::totalStrikesVal = 0;
int mainScript::totalSparesVal = 0;
int mainScript::totalThrowsVal = 0;
int mainScript::totalGamesPlayed = 0;
int mainScript::totalScore = 0;
int mainScript::bestScore = 0;
// Held as text, unlike the totals above, so its starting state is an empty string and not 0.
std::string mainScript::averageScore;
// Sound, cheers and the music volume below start silent; a value has to be set before they can be
// otherwise.
bool mainScript::soundEnabled = false;
bool mainScript::soundCheersEnabled = false;
// This and reducedMotion are not among the values resetApplicationState puts back, so they carry
// over a reset.
bool mainScript::fullscreenEnabled = false;
bool mainScript::reducedMotion = false;
float mainScript::musicVol = 0;
// The same default that cpuLevelFromInt falls back on, so an unset level and an invalid stored one
// both mean Club.
CpuLevel mainScript::cpuLevel = kDefaultCpuLevel;
std::string mainScript::URL_FREE_GAME = std::string("market://details?id=") + pv::build::storeIdFree;
std::string mainScript::URL_PAID_GAME = std::string("market://details?id=") + pv::build::storeIdPaid;
std::string mainScript::URL_FREE_HD_GAME = std::string("market://details?id=") + pv::build::storeIdHd;
bool mainScript::adsRemoved = false;
int mainScript::adDisplacement = 0;
std::string mainScript::curScreen;
float mainScript::dtTimeAtLastFrame = 0;
float mainScript::dtTimeAtCurrentFrame = 0;
float mainScript::deltaTimeCustom = 0;
// This flag and the two values below do not start at zero, so a reset has to assign them
// explicitly to match.
bool mainScript::bAnimateGui = true;
float mainScript::btnAnimValue = 1.0f;
float mainScript::gameNamePos = 1.0f;

// Puts the process-wide state back to its starting values by hand, because statics are not rebuilt
// with a scene. It also reaches into the statics of messageBoxScript and musicPlayer. The version,
// the game's id and name, the HD flag and the store links stay as they are. It touches no instance
// fields, so a live mainScript keeps its own.
void mainScript::resetApplicationState() {
    startupCounter = 0;
    promoActive = false;
    playerCount = 1;
    // Assigning an empty array clears all four names, not only those of the current players.
    playerNames = {};
    totalStrikesVal = totalSparesVal = totalThrowsVal = totalGamesPlayed = totalScore = bestScore = 0;
    averageScore.clear();
    soundEnabled = soundCheersEnabled = false;
    musicVol = 0;
    cpuLevel = kDefaultCpuLevel;
    adsRemoved = false;
    adDisplacement = 0;
    curScreen.clear();
    // Both time stamps go to 0 together, so their difference is 0 too; clearing just one would
    // leave an old clock reading as the gap between them.
    dtTimeAtLastFrame = dtTimeAtCurrentFrame = deltaTimeCustom = 0;
    bAnimateGui = true;
    btnAnimValue = 1.0f;
    gameNamePos = 1.0f;
    // The message box keeps its text, callbacks, type and button labels in statics as well.
    // Clearing both callbacks with the text means nothing from an earlier question is left for a
    // later box to run.
    messageBoxScript::msgText.clear();
    messageBoxScript::msgConfirmCallback1.clear();
    messageBoxScript::msgConfirmCallback2.clear();
    messageBoxScript::messageType = messageBoxScript::OK;
    messageBoxScript::msgBtnsText = {};
    // Starts out true, so this flag is raised here while most of the others are lowered.
    musicPlayer::playNextTrack = true;
}

namespace {

// Set per scene.
void bindSceneFields(pv::TypeBuilder<mainScript>& t) {
    // These use field and not staticField: each instance has its own copy, which is how two scenes
    // can hold different sounds, limits or volume multipliers. The helpers here are not members of
    // mainScript, so whatever they name must be accessible from outside the class.
    t.field("layerMaskGround", &mainScript::layerMaskGround)
        .field("ballOffsetLimit", &mainScript::ballOffsetLimit)
        .field("buttonClickSound", &mainScript::buttonClickSound)
        .field("onePinFallSound", &mainScript::onePinFallSound)
        .field("gameCompleteSound", &mainScript::gameCompleteSound)
        .field("gameCompleteMusic", &mainScript::gameCompleteMusic)
        .field("strikeSounds", &mainScript::strikeSounds)
        .field("strikeCheersSounds", &mainScript::strikeCheersSounds)
        .field("spareCheersSounds", &mainScript::spareCheersSounds)
        .field("gutterballSounds", &mainScript::gutterballSounds)
        .field("musicVolMultiplierMenu", &mainScript::musicVolMultiplierMenu)
        .field("musicVolMultiplierInGame", &mainScript::musicVolMultiplierInGame);
}

// Shared values that other behaviours and settings controls read by name.
void bindSharedValues(pv::TypeBuilder<mainScript>& t) {
    // One value stands behind each name, whichever instance is asked. cpuLevel, the two frame time
    // stamps and the store links have no entry here, so this registration does not offer them by
    // name.
    t.staticField("version", &mainScript::version)
        .staticField("THIS_GAME_ID", &mainScript::THIS_GAME_ID)
        .staticField("gameNameString", &mainScript::gameNameString)
        .staticField("ANDROID_HD_VERSION", &mainScript::ANDROID_HD_VERSION)
        .staticField("startupCounter", &mainScript::startupCounter)
        .staticField("promoActive", &mainScript::promoActive)
        .staticField("playerCount", &mainScript::playerCount)
        .staticField("playerNames", &mainScript::playerNames)
        .staticField("totalStrikesVal", &mainScript::totalStrikesVal)
        .staticField("totalSparesVal", &mainScript::totalSparesVal)
        .staticField("totalThrowsVal", &mainScript::totalThrowsVal)
        .staticField("totalGamesPlayed", &mainScript::totalGamesPlayed)
        .staticField("totalScore", &mainScript::totalScore)
        .staticField("bestScore", &mainScript::bestScore)
        .staticField("averageScore", &mainScript::averageScore)
        .staticField("soundEnabled", &mainScript::soundEnabled)
        .staticField("soundCheersEnabled", &mainScript::soundCheersEnabled)
        .staticField("fullscreenEnabled", &mainScript::fullscreenEnabled)
        .staticField("reducedMotion", &mainScript::reducedMotion)
        .staticField("musicVol", &mainScript::musicVol)
        .staticField("adsRemoved", &mainScript::adsRemoved)
        .staticField("adDisplacement", &mainScript::adDisplacement)
        .staticField("curScreen", &mainScript::curScreen)
        .staticField("deltaTimeCustom", &mainScript::deltaTimeCustom)
        .staticField("bAnimateGui", &mainScript::bAnimateGui)
        .staticField("btnAnimValue", &mainScript::btnAnimValue)
        .staticField("gameNamePos", &mainScript::gameNamePos);
}

// The match: pause and resume, the replays, the modes, practice, the game's start and end.
void bindMatchMethods(pv::TypeBuilder<mainScript>& t) {
    // The quoted name is what a caller looks up; the compiler checks the member pointer but not
    // the text. Renaming a method therefore means keeping the old string or changing every place
    // that uses it. Case counts as well: ShowInterstitialInvoke begins with a capital, unlike its
    // neighbours.
    t.method("pauseGameFunction", &mainScript::pauseGameFunction)
        .method("onClickInstantReplay", &mainScript::onClickInstantReplay)
        .method("onClickBestShot", &mainScript::onClickBestShot)
        .method("resumeGameFunction", &mainScript::resumeGameFunction)
        .method("onClickCheatBtn", &mainScript::onClickCheatBtn)
        .method("goToGameCenter", &mainScript::goToGameCenter)
        .method("gutterballSoundInvoke", &mainScript::gutterballSoundInvoke)
        .method("resetBall", &mainScript::resetBall)
        .method("setGameMode", &mainScript::setGameMode)
        .method("setPlayerCount", &mainScript::setPlayerCount)
        .method("onClickCpuLevel", &mainScript::onClickCpuLevel)
        .method("onClickPracticeLeave", &mainScript::onClickPracticeLeave)
        .method("onClickPracticePin", &mainScript::onClickPracticePin)
        .method("onClickPracticeStart", &mainScript::onClickPracticeStart)
        .method("practiceResultInvoke", &mainScript::practiceResultInvoke)
        .method("backToModeSelect", &mainScript::backToModeSelect)
        .method("backFromInGame", &mainScript::backFromInGame)
        .method("onClickLeaveStats", &mainScript::onClickLeaveStats)
        .method("onClickLeaveStatsPlayer", &mainScript::onClickLeaveStatsPlayer)
        .method("backToStats", &mainScript::backToStats)
        .method("startGame", &mainScript::startGame)
        .method("showGameOverBtnsInvoke", &mainScript::showGameOverBtnsInvoke)
        .method("quitToMainMenu", &mainScript::quitToMainMenu)
        .method("callbackQuit", &mainScript::callbackQuit)
        .method("callbackRestart", &mainScript::callbackRestart)
        .method("requestAdInterstitialInvoke", &mainScript::requestAdInterstitialInvoke)
        .method("ShowInterstitialInvoke", &mainScript::ShowInterstitialInvoke);
}

// The scorecard, the screens and their animations, the help and the message boxes.
void bindScreenMethods(pv::TypeBuilder<mainScript>& t) {
    // askRestartGame and askQuitGame are registered here, while callbackRestart and callbackQuit
    // are in bindMatchMethods; askCloseGame and callbackCloseGame are both here. When changing one
    // of these pairs, look in both groups.
    t.method("onClickScorecardArrow", &mainScript::onClickScorecardArrow)
        .method("scorecardHideInvoke", &mainScript::scorecardHideInvoke)
        .method("scorecardNamesBtnsOnClick", &mainScript::scorecardNamesBtnsOnClick)
        .method("switchScreen", &mainScript::switchScreen)
        .method("switchToPrevScreen", &mainScript::switchToPrevScreen)
        .method("backButtonFunctions", &mainScript::backButtonFunctions)
        .method("gameNameIn", &mainScript::gameNameIn)
        .method("gameNameOut", &mainScript::gameNameOut)
        .method("onClickHelp", &mainScript::onClickHelp)
        .method("messageBoxOnCancel", &mainScript::messageBoxOnCancel)
        .method("messageBoxOnYes", &mainScript::messageBoxOnYes)
        .method("askCloseGame", &mainScript::askCloseGame)
        .method("askRestartGame", &mainScript::askRestartGame)
        .method("askQuitGame", &mainScript::askQuitGame)
        .method("callbackCloseGame", &mainScript::callbackCloseGame);
}

// The settings, the statistics and the links out.
void bindSettingsMethods(pv::TypeBuilder<mainScript>& t) {
    // Both halves of the statistics reset, askResetStats and callbackResetStats, sit in this
    // group.
    t.method("onSoundEnabledToggle", &mainScript::onSoundEnabledToggle)
        .method("onSoundCheersEnabledToggle", &mainScript::onSoundCheersEnabledToggle)
        .method("onFullscreenToggle", &mainScript::onFullscreenToggle)
        .method("onReducedMotionToggle", &mainScript::onReducedMotionToggle)
        .method("onMusicSliderValueChange", &mainScript::onMusicSliderValueChange)
        .method("setSpinToggleOption", &mainScript::setSpinToggleOption)
        .method("onSpinToggle2", &mainScript::onSpinToggle2)
        .method("onClickLanguage", &mainScript::onClickLanguage)
        .method("playButtonClickSound", &mainScript::playButtonClickSound)
        .method("onClickGameOverStats", &mainScript::onClickGameOverStats)
        .method("askResetStats", &mainScript::askResetStats)
        .method("callbackResetStats", &mainScript::callbackResetStats)
        .method("goToMakerSite", &mainScript::goToMakerSite)
        .method("goToFacebook", &mainScript::goToFacebook)
        .method("goToTwitter", &mainScript::goToTwitter)
        .method("goToYouTube", &mainScript::goToYouTube)
        .method("onClickBuyAdFreeGame", &mainScript::onClickBuyAdFreeGame);
}

// The ball selection.
void bindBallSelectionMethods(pv::TypeBuilder<mainScript>& t) {
    // A new handler for this screen needs a line here before it can be reached by its name.
    t.method("onClickSelectBall", &mainScript::onClickSelectBall)
        .method("showBallSelection", &mainScript::showBallSelection)
        .method("onBallSelectionActive", &mainScript::onBallSelectionActive)
        .method("onClickBallSelectArrow", &mainScript::onClickBallSelectArrow)
        .method("switchBallSelectSet", &mainScript::switchBallSelectSet)
        .method("onRandomBallToggle", &mainScript::onRandomBallToggle)
        .method("onClickBallSelectOk", &mainScript::onClickBallSelectOk)
        .method("hideBallSelection", &mainScript::hideBallSelection)
        .method("setBallForPlayer", &mainScript::setBallForPlayer);
}

} // namespace

// All groups add to the same builder, so the split is only for reading and everything ends up on
// the one type. A name should therefore be unique across the groups, not just within its own.
void mainScript::bind(pv::TypeBuilder<mainScript>& t) {
    bindSceneFields(t);
    bindSharedValues(t);
    // Bound to scene controls, run by name (delayed calls, callbacks, host answers).
    bindMatchMethods(t);
    bindScreenMethods(t);
    bindSettingsMethods(t);
    bindBallSelectionMethods(t);
}
