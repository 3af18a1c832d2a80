// Choosing the shot badge from the score sheet, just before the ball is recorded on it.
#include "match/mainScript.h"

#include "platform/core/node.h"
#include "scoring/badges.h"
#include "scoring/termScript.h"

namespace {

// None also maps to STRIKE, though decideTerm returns before asking for it.
int termFor(scoring::Badge badge) {
    switch (badge) {
    case scoring::Badge::Spare:
        return termScript::SPARE;
    case scoring::Badge::Double:
        return termScript::DOUBLE;
    case scoring::Badge::Turkey:
        return termScript::TURKEY;
    case scoring::Badge::Gutter:
        return termScript::GUTTER;
    case scoring::Badge::Strike:
    case scoring::Badge::None:
        break;
    }
    return termScript::STRIKE;
}

} // namespace

void mainScript::decideTerm() {
    const size_t p = static_cast<size_t>(currentTurn);
    // The sheet is a copy, so the marker a turkey moves has to be carried back. After strikes on
    // balls 0, 1 and 2 it becomes 3, and ball 3 earns a plain strike rather than another turkey.
    scoring::Sheet sheet = matchState().sheets[p];
    const scoring::Badge badge =
        scoring::chooseBadge(sheet, curShot, totalFallenPins, enteredGutterballTrigger);
    lastTurkeyHappened[p] = sheet.lastTurkeyHappened;
    if (badge == scoring::Badge::None) return;
    // Set before the node is switched on, because termScript reads it in onEnable.
    termScript::termToShow = termFor(badge);
    termDisplayObj->setActive(true);
}
