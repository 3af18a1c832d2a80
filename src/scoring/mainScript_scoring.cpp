// Frame scoring: clearing the sheets for a new game and the scoring step, which scores at most
// the oldest unscored frame of the player bowling and detects the end of the game.
#include "match/mainScript.h"

#include "scoring/final_score.h"

#include <algorithm>

void mainScript::resetScoreArrays() {
    for (int p = 0; p < 4; ++p) {
        eachShotScoreArray[p].fill(-1);
        eachShotScoreString[p].fill("");
        runningTotalScoreArray[p].fill(-1);
        strikeSpareArray[p].fill(-1);
    }
}

void mainScript::calculateFrameScores() {
    if (currentTurn < 0 || currentTurn > 3) return;
    const int p = currentTurn;
    const int g = nextFrameToCalculate[p];
    if (g > 9) return;

    const int s = strikeSpareArray[p][g];
    const int b = nextFrameToCalculateShotNum[p];
    const int t = throwNumber[p];
    // Bonus balls are read only once they have been thrown, so an index past the sheet is a
    // bookkeeping fault elsewhere; count it as no pins rather than read beyond the row.
    auto ball = [&](int i) { return i >= 0 && i < 21 ? eachShotScoreArray[p][i] : 0; };

    int frameScore = -1;
    int nextShot = b;
    if (s == 0) {
        frameScore = totalFallenPins;
        nextShot = t;
    } else if (s == 2 && t > b + 2) {
        frameScore = 10 + ball(b + 2);
        nextShot = t - 1;
    } else if (s == 1 && t > b + 2) {
        frameScore = 10 + ball(b + 1) + ball(b + 2);
        nextShot = t - 2;
    }
    if (frameScore >= 0) {
        runningTotalScoreArray[p][g] = frameScore + (g >= 1 ? runningTotalScoreArray[p][g - 1] : 0);
        nextFrameToCalculate[p] = g + 1;
        nextFrameToCalculateShotNum[p] = nextShot;
    }

    setScoreTextsOnScorecard();

    // A full rack runs the step twice; the game ends (and its statistics are counted) only once.
    if (bGameComplete) return;
    const int needed = CHEAT_ENABLED ? 1 : 10;
    const int players = playerCount < 1 ? 1 : (playerCount > 4 ? 4 : playerCount);
    for (int i = 0; i < players; ++i)
        if (nextFrameToCalculate[i] < needed) return;
    bGameComplete = true;
    if (players >= 2) {
        int best = finalScore(runningTotalScoreArray[0]);
        for (int i = 1; i < players; ++i)
            best = std::max(best, finalScore(runningTotalScoreArray[i]));
        for (int i = 0; i < players; ++i)
            if (finalScore(runningTotalScoreArray[i]) == best) passNPlayWinner = i;
    }
    // The last ball plays out: its mark and badge show on the completed card for a while before
    // the game-over screen comes.
    invoke(&mainScript::gameCompleteEvent, kLastCardSeconds);
}
