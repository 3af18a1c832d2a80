// Choosing the shot badge from the score sheet, just before the ball is recorded on it.
#include "match/mainScript.h"

#include "platform/core/node.h"
#include "scoring/termScript.h"

// Here t is the index the current ball will get, so t - 1 and t - 2 are the balls before it. L
// bars balls already used for a turkey from counting again: with L at 0, strikes at 0 to 5 show
// strike, double, turkey, strike, double, turkey.
void mainScript::decideTerm() {
    const size_t p = static_cast<size_t>(currentTurn);
    const int t = throwNumber[p];
    const int L = lastTurkeyHappened[p];
    const auto& B = eachShotScoreArray[p];
    auto ten = [&](int i) {
        return i >= 0 && i < static_cast<int>(B.size()) && B[static_cast<size_t>(i)] == 10;
    };

    if (totalFallenPins != 10) {
        if (!enteredGutterballTrigger) return;
        termScript::termToShow = termScript::GUTTER;
    } else if (curShot == 1) {
        termScript::termToShow = termScript::SPARE;
    } else if (t >= L + 2) {
        if (!ten(t - 1)) {
            termScript::termToShow = termScript::STRIKE;
        } else if (!ten(t - 2)) {
            termScript::termToShow = termScript::DOUBLE;
        } else {
            termScript::termToShow = termScript::TURKEY;
            lastTurkeyHappened[p] = t + 1;
        }
    } else if (t == L + 1) {
        termScript::termToShow = ten(t - 1) ? termScript::DOUBLE : termScript::STRIKE;
    } else {
        termScript::termToShow = termScript::STRIKE;
    }
    // Must come last: termScript reads termToShow when its node is switched on.
    termDisplayObj->setActive(true);
}
