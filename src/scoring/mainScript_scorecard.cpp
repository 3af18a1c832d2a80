// The scorecard that slides in after each shot (one player's sheet, name tabs, arrow), the
// current-turn plate of multi-player games and the bottom text. Hiding the card is the moment
// the next ball begins: it announces the next player or starts the computer's turn.
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>

void mainScript::showScorecard() {
    if (scorecardObj) scorecardObj->setActive(true);
    scorecardActive = true;
    scorecardAnimTarget = 0;
    scorecardCurrentPlayer = currentTurn;
    playButtonClickSound();
    setScoreTextsOnScorecard();
}

void mainScript::onClickScorecardArrow() {
    if (scorecardActive) return;
    showScorecard();
    scorecardShowingFromArrow = true;
}

void mainScript::hideScorecard() {
    scorecardAnimTarget = 1;
    if (!scorecardShowingFromArrow) onScorecardHide();
    scorecardShowingFromArrow = false;
    cancelInvoke("scorecardHideInvoke");
}

void mainScript::scorecardHideInvoke() {
    hideScorecard();
}

void mainScript::onScorecardHide() {
    // A game that has just ended has no next ball; the computer must not roll again.
    if (bGameComplete) return;
    if (curShot == 0) {
        playerNameString = playerNames[static_cast<size_t>(std::clamp(currentTurn, 0, 3))];
        if (gameMode == VS_CPU) {
            if (currentTurn == 1) {
                if (aiRoutine) stopRoutine(aiRoutine);
                aiRoutine = startRoutine(aiStart());
            } else {
                aiPlaying = false;
            }
        }
    } else if (aiPlaying) {
        if (aiRoutine) stopRoutine(aiRoutine);
        aiRoutine = startRoutine(aiStart());
    }
    if (playerCount != 1) showCurrentTurnDisplay();
}

void mainScript::setScoreTextsOnScorecard() {
    const size_t q = static_cast<size_t>(std::clamp(scorecardCurrentPlayer, 0, 3));
    for (size_t i = 0; i < 21; ++i) {
        if (!scorecardScoreTexts[i]) continue;
        scorecardScoreTexts[i]->setText("");
        if (!eachShotScoreString[q][i].empty()) scorecardScoreTexts[i]->setText(eachShotScoreString[q][i]);
    }
    for (size_t i = 0; i < 10; ++i) {
        if (!scorecardTotalTexts[i]) continue;
        scorecardTotalTexts[i]->setText("");
        if (runningTotalScoreArray[q][i] != -1)
            scorecardTotalTexts[i]->setText(std::to_string(runningTotalScoreArray[q][i]));
    }
    const int players = std::clamp(playerCount, 1, 4);
    for (int i = 0; i < 4; ++i) {
        pv::RectTransform* tab = scorecardNamesBtnsRectTransform[static_cast<size_t>(i)];
        pv::Button* button = tab ? tab->node().getComponent<pv::Button>() : nullptr;
        if (!button) continue;
        if (i < players) button->interactable = true;
        if (i == static_cast<int>(q)) button->interactable = false;
    }
}

void mainScript::scorecardNamesBtnsOnClick(int val) {
    scorecardCurrentPlayer = std::clamp(val, 0, 3);
    setScoreTextsOnScorecard();
    if (playerCount > 1) playButtonClickSound();
}

void mainScript::showCurrentTurnDisplay() {
    if (curTurnDisplayText) curTurnDisplayText->setText(playerNameString);
    curTurnAnimTarget = 0;
}

void mainScript::showBottomBlinkingText(const std::string& val) {
    if (bottomBlinkingTextObj) bottomBlinkingTextObj->setActive(true);
    if (bottomBlinkingTextText) bottomBlinkingTextText->setText(val);
}

void mainScript::hideBottomBlinkingText() {
    if (bottomBlinkingTextObj) bottomBlinkingTextObj->setActive(false);
}
