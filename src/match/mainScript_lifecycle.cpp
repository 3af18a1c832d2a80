// Match lifecycle: mode and player count, the start of a game (name check, tab layout, the reset
// of every piece of match state), the end of a game with its statistics and result panel, and
// the way back to the main menu.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scoring/final_score.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {
constexpr const char* cpuName = "电脑";

bool isBlank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

void setActive(pv::Node* node, bool on) {
    if (node) node->setActive(on);
}
} // namespace

void mainScript::setGameMode(int val) {
    gameMode = val == VS_CPU ? VS_CPU : NORMAL;
}

void mainScript::setPlayerCount(int val) {
    playerCount = std::clamp(val, 1, 4);
    for (size_t i = 0; i < 4; ++i) {
        if (isBlank(playerNames[i])) {
            playerNames[i] = "玩家 " + std::to_string(i + 1);
            if (enterNamePlayerTexts[i]) enterNamePlayerTexts[i]->setTextWithoutNotify(playerNames[i]);
        }
        if (enterNamePlayerTexts[i]) enterNamePlayerTexts[i]->node().setActive(false);
    }
    const int shown = gameMode == VS_CPU ? 1 : playerCount;
    for (int i = 0; i < shown; ++i)
        if (pv::InputField* field = enterNamePlayerTexts[static_cast<size_t>(i)])
            field->node().setActive(true);
}

void mainScript::startGame() {
    if (curScreen == "EnterName") {
        // What the player typed into the fields on show becomes the names of the game.
        for (size_t i = 0; i < 4; ++i)
            if (enterNamePlayerTexts[i] && enterNamePlayerTexts[i]->node().activeInHierarchy())
                playerNames[i] = enterNamePlayerTexts[i]->text;
        if (pv::PrefsStore* store = engine().service<pv::PrefsStore>())
            for (size_t i = 0; i < 4; ++i)
                store->setString("playerName" + std::to_string(i), playerNames[i]);
        for (const std::string& name : playerNames)
            if (isBlank(name)) {
                messageBoxOk("请输入玩家姓名。");
                return;
            }
        const int width = 600 / std::clamp(playerCount, 1, 4);
        for (size_t i = 0; i < 4; ++i) {
            if (scorecardNamesTexts[i])
                scorecardNamesTexts[i]->setText(gameMode == VS_CPU && i == 1 ? cpuName : playerNames[i]);
            pv::RectTransform* tab = scorecardNamesBtnsRectTransform[i];
            if (!tab) continue;
            if (static_cast<int>(i) < playerCount) {
                tab->node().setActive(true);
                ExtensionMethods::SetSizeDeltaX(*tab, static_cast<float>(width));
                ExtensionMethods::SetAnchoredPositionX(*tab, static_cast<float>(width * static_cast<int>(i)));
            } else {
                tab->node().setActive(false);
            }
        }
    }

    cancelInvoke("resetBall");
    // Nothing of the previous game may act in this one: the computer's ball in flight, its card
    // closing itself, its gutter cheer.
    cancelInvoke("scorecardHideInvoke");
    cancelInvoke("gutterballSoundInvoke");
    if (aiRoutine) stopRoutine(aiRoutine);
    aiRoutine = 0;

    if (bGameComplete && musicAudioSource) musicAudioSource->stop();
    if (musicAudioSource) musicAudioSource->setVolume(musicVol * musicVolMultiplierInGame);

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
    setActive(scorecardObj, false);
    if (scorecardParentRectTransform)
        ExtensionMethods::SetAnchoredPositionY(
            *scorecardParentRectTransform, scorecardTargetPosY - scorecardTargetPosY * scorecardAnimValue);
    if (scorecardArrowTransform)
        ExtensionMethods::SetEulerAnglesZ(*scorecardArrowTransform, (1 - scorecardAnimValue) * -180.0f);

    if (thisRigidbody) {
        thisRigidbody->setVelocity(pv::Vec3(0));
        thisRigidbody->setAngularVelocity(pv::Vec3(0));
    }
    if (thisTransform) thisTransform->setPosition(ballStartPos);

    if (cameraObjTransform) {
        pv::Vec3 cam = cameraObjTransform->position();
        cameraObjTransform->setPosition({0.0f, cam.y, 45.0f});
    }
    camVelocityX = camVelocityZ = 0;
    if (innerMeshTransform) innerMeshTransform->setLocalEulerAngles({0.0f, 296.0f, 0.0f});
    setActive(ballGutterShadowObj, false);
    setActive(termDisplayObj, false);

    resetScoreArrays();
    resetPins();

    setActive(levelParentObj, true);
    setActive(menuBgObj, false);
    setActive(menuParticleObj, false);
    hideBottomBlinkingText();

    playerNameString = playerNames[0];
    if (playerCount != 1) showCurrentTurnDisplay();

    if (gameMode == VS_CPU) {
        curSelectedBall[1] = engine().random().range(0, 8);
    } else {
        pv::PrefsStore* store = engine().service<pv::PrefsStore>();
        curSelectedBall[1] = store && store->hasKey("curSelectedBall1") ? store->getInt("curSelectedBall1", 0)
                                                                        : engine().random().range(0, 8);
    }

    switchScreen(showHelpScreen ? "Help" : "InGame");
    adDisplacement = 0;
    if (!firstEntryAdShown) {
        firstEntryAdShown = true;
        invoke("requestAdInterstitialInvoke", 1.0f);
    }
}

void mainScript::gameCompleteEvent() {
    // The score of a sheet is its last scored total: the tenth frame's in a finished game, an
    // earlier one when the test mode ends the game early (never the unscored -1).
    const int s1 = finalScore(runningTotalScoreArray[0]);
    const int s2 = finalScore(runningTotalScoreArray[1]);
    const bool onePlayer = gameMode == NORMAL && playerCount == 1;

    if (musicVol > 0 && musicAudioSource) {
        musicAudioSource->stop();
        musicAudioSource->setVolume(musicVolMultiplierMenu * musicVol);
        if (gameCompleteMusic) musicAudioSource->playOneShot(gameCompleteMusic);
    }
    if (soundCheersEnabled && thisAudioSource && gameCompleteSound)
        thisAudioSource->playOneShot(gameCompleteSound);

    setActive(gameOverSPNewBestScore, false);
    setActive(gameOverSPPerfectScore, false);
    if (onePlayer) {
        setActive(gameOverSPNewBestScore, s1 > bestScore);
        setActive(gameOverSPPerfectScore, s1 == 300);
    }

    totalGamesPlayed += 1;
    storeInt("totalGamesPlayed", totalGamesPlayed);
    totalScore += s1;
    storeInt("totalScore", totalScore);
    if (s1 > bestScore) {
        bestScore = s1;
        storeInt("bestScore", bestScore);
    }
    averageScore = totalScore < 1 ? "- -" : std::to_string(totalScore / totalGamesPlayed);

    setActive(gameOverParticlesParent, true);
    setActive(gameOverPanelDraw, false);
    setActive(gameOverPanelSinglePlayer, false);
    setActive(gameOverPanelVsCPU, false);
    setActive(gameOverPanelPassNPlay, false);

    auto setText = [](pv::Text* text, const std::string& value) {
        if (text) text->setText(value);
    };
    if (gameMode == VS_CPU) {
        if (s1 == s2) {
            setActive(gameOverPanelDraw, true);
        } else {
            setActive(gameOverPanelVsCPU, true);
            setText(gameOverVsCPUP1NameText, playerNames[0]);
            setText(gameOverVsCPUScoreP1Text, std::to_string(s1));
            setText(gameOverVsCPUScoreP2Text, std::to_string(s2));
            setText(gameOverVsCPUWinnerNameText, s1 > s2 ? playerNames[0] : cpuName);
            if (s1 < s2) setActive(gameOverParticlesParent, false);
        }
    } else if (playerCount == 1) {
        setActive(gameOverPanelSinglePlayer, true);
        setText(gameOverSinglePlayerScoreText, std::to_string(s1));
    } else if (playerCount == 2 && s1 == s2) {
        setActive(gameOverPanelDraw, true);
    } else {
        setActive(gameOverPanelPassNPlay, true);
        const int players = std::clamp(playerCount, 2, 4);
        std::vector<std::pair<int, int>> ranking; // (score, slot)
        for (int i = 0; i < players; ++i)
            ranking.emplace_back(finalScore(runningTotalScoreArray[static_cast<size_t>(i)]), i);
        // Highest first; among equal totals the later player first, as for the winner.
        std::sort(ranking.begin(), ranking.end(), [](auto a, auto b) {
            return a.first != b.first ? a.first > b.first : a.second > b.second;
        });
        std::string lines;
        for (const auto& [score, slot] : ranking) {
            if (!lines.empty()) lines += "\n";
            lines += playerNames[static_cast<size_t>(slot)] + " :  " + std::to_string(score);
        }
        setText(gameOverPassNPlayAllScoresText, lines);
        setText(gameOverPassNPlayNameText,
                playerNames[static_cast<size_t>(std::clamp(passNPlayWinner, 0, 3))]);
    }

    setActive(gameOverButtonsParent, false);
    switchScreen("GameOver");
    setActive(menuBgObj, true);
    setActive(menuParticleObj, true);
    setActive(levelParentObj, false);

    invoke("ShowInterstitialInvoke", 2.5f);
    invoke("showGameOverBtnsInvoke", 2.7f);
    setActive(gameOverLoadingRound, true);
}

void mainScript::showGameOverBtnsInvoke() {
    setActive(gameOverLoadingRound, false);
    setActive(gameOverButtonsParent, true);
}

void mainScript::quitToMainMenu() {
    notifyHost("ShowHome", "返回主页YS");
    adDisplacement = 100;
    if (bGameComplete && musicAudioSource) musicAudioSource->stop();
    if (musicAudioSource) musicAudioSource->setVolume(musicVol * musicVolMultiplierMenu);
    bGamePaused = bGameComplete = false;
    time().timeScale = 1;
    if (thisRigidbody) {
        thisRigidbody->setVelocity(pv::Vec3(0));
        thisRigidbody->setAngularVelocity(pv::Vec3(0));
    }
    if (thisTransform) thisTransform->setPosition(ballStartPos);
    curTurnAnimTarget = 1;
    cancelInvoke("resetBall");
    // The match is left: the computer's turn and the card's own hiding (which would start one)
    // end here instead of playing on behind the menu.
    cancelInvoke("scorecardHideInvoke");
    cancelInvoke("gutterballSoundInvoke");
    if (aiRoutine) stopRoutine(aiRoutine);
    aiRoutine = 0;
    aiPlaying = false;
    hideBottomBlinkingText();
    setActive(menuBgObj, true);
    setActive(menuParticleObj, true);
    setActive(levelParentObj, false);
    switchScreen("MainMenu");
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
