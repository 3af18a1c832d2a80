// Frame scoring: clearing the sheets for a new game, and the scoring step (at most the oldest
// unscored frame of the player bowling, then the end of the game) as a thin adapter over the
// rules in match/match_rules.h, which run on a copy of the controller's sheets.
#include "match/mainScript.h"

void mainScript::resetScoreArrays() {
    for (int p = 0; p < match::kMaxPlayers; ++p) {
        eachShotScoreArray[p].fill(-1);
        eachShotScoreString[p].fill("");
        runningTotalScoreArray[p].fill(-1);
        strikeSpareArray[p].fill(-1);
    }
}

match::Match mainScript::matchState() const {
    match::Match m;
    for (size_t p = 0; p < m.sheets.size(); ++p) {
        scoring::Sheet& s = m.sheets[p];
        s.shots = eachShotScoreArray[p];
        s.cells = eachShotScoreString[p];
        s.totals = runningTotalScoreArray[p];
        s.marks = strikeSpareArray[p];
        s.throwNumber = throwNumber[p];
        s.throwNumForString = throwNumForString[p];
        s.nextFrameToCalculate = nextFrameToCalculate[p];
        s.nextFrameToCalculateShotNum = nextFrameToCalculateShotNum[p];
        s.lastTurkeyHappened = lastTurkeyHappened[p];
    }
    m.playerCount = playerCount;
    m.currentTurn = currentTurn;
    m.curFrame = curFrame;
    m.curShot = curShot;
    m.totalFallenPins = totalFallenPins;
    m.framesNeeded = CHEAT_ENABLED ? 1 : scoring::kFrames;
    m.bGameComplete = bGameComplete;
    m.passNPlayWinner = passNPlayWinner;
    return m;
}

void mainScript::storeMatch(const match::Match& m) {
    for (size_t p = 0; p < m.sheets.size(); ++p) {
        const scoring::Sheet& s = m.sheets[p];
        eachShotScoreArray[p] = s.shots;
        eachShotScoreString[p] = s.cells;
        runningTotalScoreArray[p] = s.totals;
        strikeSpareArray[p] = s.marks;
        throwNumber[p] = s.throwNumber;
        throwNumForString[p] = s.throwNumForString;
        nextFrameToCalculate[p] = s.nextFrameToCalculate;
        nextFrameToCalculateShotNum[p] = s.nextFrameToCalculateShotNum;
        lastTurkeyHappened[p] = s.lastTurkeyHappened;
    }
    currentTurn = m.currentTurn;
    curFrame = m.curFrame;
    curShot = m.curShot;
    totalFallenPins = m.totalFallenPins;
    bGameComplete = m.bGameComplete;
    passNPlayWinner = m.passNPlayWinner;
}

void mainScript::afterScoring(match::Step step) {
    if (step.ran) setScoreTextsOnScorecard();
    // The last ball plays out: its mark and badge show on the completed card for a while before
    // the game-over screen comes.
    if (step.ended) invoke(&mainScript::gameCompleteEvent, kLastCardSeconds);
}

void mainScript::calculateFrameScores() {
    match::Match m = matchState();
    const match::Step step = match::calculateFrameScores(m);
    storeMatch(m);
    afterScoring(step);
}
