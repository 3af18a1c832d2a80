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
    scorecardObj->setActive(true);
    scorecardActive = true;
    // 0 is the shown end of the slide, 1 the hidden end that hideScorecard sets.
    scorecardAnimTarget = 0;
    scorecardCurrentPlayer = currentTurn;
    playButtonClickSound();
    setScoreTextsOnScorecard();
}

// Opens the card just for a look: the flag makes hideScorecard skip onScorecardHide, so closing it
// neither starts a computer turn nor announces a player. A card already up is left alone,
// otherwise a card shown after a shot would be flagged too and the game would not move on.
void mainScript::onClickScorecardArrow() {
    if (scorecardActive) return;
    showScorecard();
    scorecardShowingFromArrow = true;
}

void mainScript::hideScorecard() {
    scorecardAnimTarget = 1;
    // Tested before the flag is cleared below, which readies it for the next card.
    if (!scorecardShowingFromArrow) onScorecardHide();
    scorecardShowingFromArrow = false;
    // Drops a timed hide still pending when the card is closed early, so that the next ball is not
    // begun twice.
    cancelInvoke(&mainScript::scorecardHideInvoke);
}

void mainScript::scorecardHideInvoke() {
    hideScorecard();
}

void mainScript::onScorecardHide() {
    // A game that has just ended has no next ball; the computer must not roll again.
    if (bGameComplete) return;
    // Shot 0 means a fresh rack, so the bowler may have changed. Otherwise the same rack gets
    // another ball, and the computer needs starting again only if it is the one playing.
    if (curShot == 0) {
        playerNameString =
            playerNames[static_cast<size_t>(std::clamp(currentTurn, 0, match::kMaxPlayers - 1))];
        if (gameMode == VS_CPU) {
            if (currentTurn == 1)
                startComputerTurn();
            else
                aiPlaying = false;
        }
    } else if (aiPlaying) {
        startComputerTurn();
    }
    if (playerCount != 1) showCurrentTurnDisplay();
}

void mainScript::setScoreTextsOnScorecard() {
    const size_t q = static_cast<size_t>(std::clamp(scorecardCurrentPlayer, 0, match::kMaxPlayers - 1));
    for (size_t i = 0; i < scorecardScoreTexts.size(); ++i)
        scorecardScoreTexts[i]->setText(eachShotScoreString[q][i]);
    for (size_t i = 0; i < scorecardTotalTexts.size(); ++i) {
        // -1 marks a frame not scored yet and shows as a blank. A first-frame strike stays blank
        // until two more balls are down; with 3 and 4 it then reads 17.
        const int total = runningTotalScoreArray[q][i];
        scorecardTotalTexts[i]->setText(total != -1 ? std::to_string(total) : std::string());
    }
    const size_t players = static_cast<size_t>(match::clampPlayers(playerCount));
    for (size_t i = 0; i < scorecardNamesBtnsButton.size(); ++i) {
        // Order matters: the tab of the player on view is enabled here with the rest, then
        // disabled by the next line. Tabs beyond the player count are not enabled.
        if (i < players) scorecardNamesBtnsButton[i]->interactable = true;
        if (i == q) scorecardNamesBtnsButton[i]->interactable = false;
    }
}

void mainScript::setGameOverCard() {
    // Only a NORMAL game with several players shows the winner's sheet; other games show player
    // 0's.
    const bool passAndPlay = gameMode == NORMAL && playerCount > 1;
    const size_t q =
        static_cast<size_t>(passAndPlay ? std::clamp(passNPlayWinner, 0, match::kMaxPlayers - 1) : 0);
    gameOverCardNameText->setText(playerNames[q]);
    for (size_t i = 0; i < gameOverCardScoreTexts.size(); ++i)
        gameOverCardScoreTexts[i]->setText(eachShotScoreString[q][i]);
    for (size_t i = 0; i < gameOverCardTotalTexts.size(); ++i) {
        const int total = runningTotalScoreArray[q][i];
        gameOverCardTotalTexts[i]->setText(total != -1 ? std::to_string(total) : std::string());
    }
}

void mainScript::scorecardNamesBtnsOnClick(int val) {
    // Changes only whose sheet is on view; currentTurn stays as it is.
    scorecardCurrentPlayer = std::clamp(val, 0, match::kMaxPlayers - 1);
    setScoreTextsOnScorecard();
    if (playerCount > 1) playButtonClickSound();
}

void mainScript::showCurrentTurnDisplay() {
    // The name was stored by onScorecardHide at the last fresh rack, so it still holds on a second
    // ball.
    curTurnDisplayText->setText(playerNameString);
    curTurnAnimTarget = 0;
}

void mainScript::showBottomBlinkingText(const std::string& val) {
    bottomBlinkingTextObj->setActive(true);
    bottomBlinkingTextText->setText(val);
}

void mainScript::hideBottomBlinkingText() {
    bottomBlinkingTextObj->setActive(false);
}
