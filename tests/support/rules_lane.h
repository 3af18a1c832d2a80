// The rules alone, ball by ball in the order the controller runs them: the badge is read from
// the sheet, the ball is recorded and scored, the turn passes. No engine and no scene.
#pragma once

#include "match/match_rules.h"
#include "scoring/badges.h"

namespace pvtest {

struct RulesLane {
    match::Match m;
    explicit RulesLane(int players = 1, int framesNeeded = 10) : m(match::newMatch(players, framesNeeded)) {}

    // One ball that knocks down `pins` more of the rack; the badge it earned.
    scoring::Badge bowl(int pins, bool gutter = false) {
        m.totalFallenPins += pins;
        scoring::Sheet& sheet = m.sheets[static_cast<size_t>(m.currentTurn)];
        const scoring::Badge badge = scoring::chooseBadge(sheet, m.curShot, m.totalFallenPins, gutter);
        last = match::resolveBall(m);
        match::switchTurn(m);
        return badge;
    }
    const scoring::Sheet& sheet(int player) const { return m.sheets[static_cast<size_t>(player)]; }

    match::BallResult last;
};

} // namespace pvtest
