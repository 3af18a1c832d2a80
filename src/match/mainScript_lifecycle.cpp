// Match lifecycle: mode and player count, the start of a game (name check, tab layout, the reset
// of every piece of match state), the end of a game with its statistics and result panel, and
// the way back to the main menu.
#include "match/mainScript.h"

#include "audio/musicPlayer.h"

#include "match/ExtensionMethods.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "records/store_keys.h"
#include "scoring/final_score.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {
bool isBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}
} // namespace

void mainScript::setGameMode(int val) {
    gameMode = val == VS_CPU ? VS_CPU : NORMAL;
}

void mainScript::setPlayerCount(int val) {
    playerCount = match::clampPlayers(val);
    for (size_t i = 0; i < enterNamePlayerTexts.size(); ++i) {
        if (isBlank(playerNames[i])) {
            playerNames[i] = pv::tr(engine(), "player.blankName", {std::to_string(i + 1)});
            enterNamePlayerTexts[i]->setTextWithoutNotify(playerNames[i]);
        }
        enterNamePlayerTexts[i]->node().setActive(false);
    }
    const int shown = gameMode == VS_CPU ? 1 : playerCount;
    for (int i = 0; i < shown; ++i)
        enterNamePlayerTexts[static_cast<size_t>(i)]->node().setActive(true);
}

void mainScript::startGame() {
    if (!sceneBound_) return;
    if (curScreen == screens::kEnterName) {
        if (!takeNamesFromEntry()) return;
        layoutNameTabs();
    }
    abandonMatchInFlight();

    leaveGameCompleteMusic();
    setMenuMusicVol(musicVolMultiplierInGame);
    resetMatchState();
    setBallForPlayer();
    resetLaneForGame();

    playerNameString = playerNames[0];
    if (playerCount != 1) showCurrentTurnDisplay();
    if (gameMode == VS_CPU) {
        curSelectedBall[1] = engine().random().range(0, 8);
    } else {
        curSelectedBall[1] =
            storeHas("curSelectedBall1") ? readInt("curSelectedBall1", 0) : engine().random().range(0, 8);
    }

    switchScreen(std::string(showHelpScreen && !practiceActive() ? screens::kHelp : screens::kInGame));
    if (practiceActive()) setPracticeRack();
    adDisplacement = 0;
    if (!firstEntryAdShown) {
        firstEntryAdShown = true;
        invoke(&mainScript::requestAdInterstitialInvoke, 1.0f);
    }
}

bool mainScript::takeNamesFromEntry() {
    // What the player typed into the fields on show becomes the names of the game.
    for (size_t i = 0; i < enterNamePlayerTexts.size(); ++i)
        if (enterNamePlayerTexts[i]->node().activeInHierarchy())
            playerNames[i] = enterNamePlayerTexts[i]->text;
    savePlayersData();
    for (const std::string& name : playerNames)
        if (isBlank(name)) {
            messageBoxOk(pv::tr(engine(), "message.enterNames"), "");
            return false;
        }
    return true;
}

void mainScript::layoutNameTabs() {
    // One tab per player of this game, sharing the card's width.
    const int players = match::clampPlayers(playerCount);
    const int width = 600 / players;
    for (size_t i = 0; i < scorecardNamesTexts.size(); ++i) {
        if (gameMode == VS_CPU && i == 1)
            scorecardNamesTexts[i]->setKey("player.cpu");
        else
            scorecardNamesTexts[i]->setText(playerNames[i]);
        pv::RectTransform& tab = *scorecardNamesBtnsRectTransform[i];
        const bool used = static_cast<int>(i) < players;
        tab.node().setActive(used);
        if (!used) continue;
        ExtensionMethods::SetSizeDeltaX(tab, static_cast<float>(width));
        ExtensionMethods::SetAnchoredPositionX(tab, static_cast<float>(width * static_cast<int>(i)));
    }
}

void mainScript::abandonMatchInFlight() {
    // Nothing of the match being left may act later: the ball's resolution, the computer's
    // ball in flight, its card closing itself (which would start another), its gutter cheer,
    // the ball selection. A replay that plays ends first and gives back what it borrowed.
    endInstantReplay();
    cancelInvoke(&mainScript::resetBall);
    cancelInvoke(&mainScript::gameCompleteEvent);
    cancelInvoke(&mainScript::scorecardHideInvoke);
    cancelInvoke(&mainScript::gutterballSoundInvoke);
    stopComputerTurn();
    // A selection opened during the game's last ball is still open under the result screen.
    cancelInvoke(&mainScript::onBallSelectionActive);
    hideBallSelection();
}

void mainScript::stopComputerTurn() {
    if (aiRoutine) stopRoutine(aiRoutine);
    aiRoutine = 0;
    aiRoutineRunning_ = false;
    computerTurnWaiting_ = false;
}

void mainScript::resetMatchState() {
    forgetShots();
    totalFallenPins = 0;
    tapStarted = aiPlaying = ballReachedEnd = enteredGutterballTrigger = false;
    bGamePaused = bGameComplete = shotStarted = hitStarted = false;
    throwNumber = {};
    throwNumForString = {};
    nextFrameToCalculate = {};
    nextFrameToCalculateShotNum = {};
    lastTurkeyHappened = {};
    curShot = curFrame = 0;
    currentTurn = passNPlayWinner = 0;
    scorecardActive = false;
    scorecardAnimValue = scorecardAnimTarget = 1;
    resetScoreArrays();
}

void mainScript::resetLaneForGame() {
    scorecardObj->setActive(false);
    placeScorecard();
    parkBall();
    const pv::Vec3 cam = cameraObjTransform->position();
    cameraObjTransform->setPosition({0.0f, cam.y, camera::kStartZ});
    camVelocityX = camVelocityZ = 0;
    innerMeshTransform->setLocalEulerAngles({0.0f, ball::kStartTurn, 0.0f});
    ballGutterShadowObj->setActive(false);
    termDisplayObj->setActive(false);
    resetPins();
    showMenuBackdrop(false);
    hideBottomBlinkingText();
}

void mainScript::gameCompleteEvent() {
    // The score of a sheet is its last scored total: the tenth frame's in a finished game, an
    // earlier one when the test mode ends the game early (never the unscored -1).
    const int s1 = finalScore(runningTotalScoreArray[0]);
    const int s2 = finalScore(runningTotalScoreArray[1]);
    playGameCompleteSounds();

    const bool onePlayer = gameMode == NORMAL && playerCount == 1;
    // A test-mode game (it ends after one frame) is no record of play.
    const bool counts = !CHEAT_ENABLED;
    if (onePlayer && counts) saveHighScore(playerNameString, s1);
    gameOverSPNewBestScore->setActive(onePlayer && counts && s1 > bestScore);
    gameOverSPPerfectScore->setActive(onePlayer && s1 == 300);
    if (counts) countGameInStatistics(s1);
    showResultPanel(s1, s2);
    setGameOverCard();

    gameOverButtonsParent->setActive(false);
    switchScreen(std::string(screens::kGameOver));
    menuBgObj->setActive(true);
    menuParticleObj->setActive(true);
    levelParentObj->setActive(false);

    invoke(&mainScript::ShowInterstitialInvoke, menu::kInterstitialSeconds);
    invoke(&mainScript::showGameOverBtnsInvoke, menu::kGameOverButtonsSeconds);
    gameOverLoadingRound->setActive(true);
}

void mainScript::leaveGameCompleteMusic() {
    // The game-over music ends with the game-over screen; the menu music may start again.
    if (!bGameComplete) return;
    musicAudioSource->stop();
    musicPlayer::playNextTrack = true;
}

void mainScript::playGameCompleteSounds() {
    if (musicVol > 0) {
        musicAudioSource->stop();
        musicPlayer::playNextTrack = false;
        musicAudioSource->setVolume(musicVolMultiplierMenu * musicVol);
        if (gameCompleteMusic) musicAudioSource->playOneShot(gameCompleteMusic);
    }
    if (soundCheersEnabled && gameCompleteSound) thisAudioSource->playOneShot(gameCompleteSound);
}

void mainScript::countGameInStatistics(int score) {
    countUp(totalGamesPlayed, store_keys::kTotalGamesPlayed);
    countUp(totalScore, store_keys::kTotalScore, score);
    if (score > bestScore) {
        bestScore = score;
        storeInt(store_keys::kBestScore, bestScore);
    }
    updateAverageScore();
}

void mainScript::showResultPanel(int s1, int s2) {
    gameOverParticlesParent->setActive(true);
    for (pv::Node* panel :
         {gameOverPanelDraw, gameOverPanelSinglePlayer, gameOverPanelVsCPU, gameOverPanelPassNPlay})
        panel->setActive(false);
    if (gameMode == VS_CPU) {
        if (s1 == s2) {
            gameOverPanelDraw->setActive(true);
            return;
        }
        gameOverPanelVsCPU->setActive(true);
        gameOverVsCPUP1NameText->setText(playerNames[0]);
        gameOverVsCPUScoreP1Text->setText(std::to_string(s1));
        gameOverVsCPUScoreP2Text->setText(std::to_string(s2));
        if (s1 > s2)
            gameOverVsCPUWinnerNameText->setText(playerNames[0]);
        else
            gameOverVsCPUWinnerNameText->setKey("player.cpu");
        if (s1 < s2) gameOverParticlesParent->setActive(false);
    } else if (playerCount == 1) {
        gameOverPanelSinglePlayer->setActive(true);
        gameOverSinglePlayerScoreText->setText(std::to_string(s1));
    } else if (playerCount == 2 && s1 == s2) {
        gameOverPanelDraw->setActive(true);
    } else {
        showPassNPlayRanking();
    }
}

void mainScript::showPassNPlayRanking() {
    gameOverPanelPassNPlay->setActive(true);
    const int players = std::clamp(playerCount, 2, match::kMaxPlayers);
    std::vector<std::pair<int, int>> ranking; // (score, slot)
    for (int i = 0; i < players; ++i)
        ranking.emplace_back(finalScore(runningTotalScoreArray[static_cast<size_t>(i)]), i);
    // Highest first; among equal totals the later player first, as for the winner.
    std::sort(ranking.begin(), ranking.end(),
              [](auto a, auto b) { return a.first != b.first ? a.first > b.first : a.second > b.second; });
    std::string lines;
    for (const auto& [score, slot] : ranking) {
        if (!lines.empty()) lines += "\n";
        lines += playerNames[static_cast<size_t>(slot)] + " :  " + std::to_string(score);
    }
    gameOverPassNPlayAllScoresText->setText(lines);
    gameOverPassNPlayNameText->setText(
        playerNames[static_cast<size_t>(std::clamp(passNPlayWinner, 0, match::kMaxPlayers - 1))]);
}

void mainScript::showGameOverBtnsInvoke() {
    gameOverLoadingRound->setActive(false);
    gameOverButtonsParent->setActive(true);
}

void mainScript::quitToMainMenu() {
    notifyHost("ShowHome", "返回主页YS");
    leaveMatch();
    switchScreen(std::string(screens::kMainMenu));
    gameNameIn();
}

void mainScript::leaveMatch() {
    practiceLeave_ = 0;
    adDisplacement = 100;
    leaveGameCompleteMusic();
    setMenuMusicVol(musicVolMultiplierMenu);
    bGamePaused = bGameComplete = false;
    time().timeScale = 1;
    parkBall();
    curTurnAnimTarget = 1;
    abandonMatchInFlight();
    aiPlaying = false;
    cancelInvoke(&mainScript::practiceResultInvoke);
    hideBottomBlinkingText();
    showMenuBackdrop(true);
}

void mainScript::callbackQuit() {
    quitToMainMenu();
}

void mainScript::callbackRestart() {
    // Confirmed from the pause screen, where game time stands still: run it again, then start.
    time().timeScale = 1;
    bGamePaused = false;
    startGame();
}

void mainScript::requestAdInterstitialInvoke() {}

void mainScript::ShowInterstitialInvoke() {}
