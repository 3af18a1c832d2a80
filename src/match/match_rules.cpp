// Turns, balls and the end of a game.
#include "match/match_rules.h"

#include "scoring/final_score.h"

#include <algorithm>

namespace match {

Match newMatch(int playerCount, int framesNeeded) {
    Match m;
    m.sheets.fill(scoring::emptySheet());
    m.playerCount = playerCount;
    m.framesNeeded = framesNeeded;
    return m;
}

// Keeps the loops over players inside the sheets array whatever playerCount holds: 0 is read as
// one player, 7 as four.
int clampPlayers(int playerCount) {
    return std::clamp(playerCount, 1, kMaxPlayers);
}

bool gameOver(const Match& m) {
    const int players = clampPlayers(m.playerCount);
    for (int i = 0; i < players; ++i)
        if (m.sheets[static_cast<size_t>(i)].nextFrameToCalculate < m.framesNeeded) return false;
    return true;
}

// The first pass finds the best total, the second the last player who has it: with totals 150, 180
// and 180 it returns 2.
int winner(const Match& m) {
    const int players = clampPlayers(m.playerCount);
    int best = finalScore(m.sheets[0].totals);
    for (int i = 1; i < players; ++i)
        best = std::max(best, finalScore(m.sheets[static_cast<size_t>(i)].totals));
    int last = 0;
    for (int i = 0; i < players; ++i)
        if (finalScore(m.sheets[static_cast<size_t>(i)].totals) == best) last = i;
    return last;
}

// An empty Step comes back, with nothing changed, when no valid bowler is set or the sheet is
// fully scored. The fallen pins must still be on the match here, since the scoring takes them from
// it.
Step calculateFrameScores(Match& m) {
    if (m.currentTurn < 0 || m.currentTurn >= kMaxPlayers) return {};
    scoring::Sheet& sheet = m.sheets[static_cast<size_t>(m.currentTurn)];
    if (sheet.nextFrameToCalculate >= scoring::kFrames) return {};
    scoring::scoreNextFrame(sheet, m.totalFallenPins);
    // A full rack runs the step twice; the game ends only once.
    if (m.bGameComplete || !gameOver(m)) return {true, false};
    m.bGameComplete = true;
    if (clampPlayers(m.playerCount) >= 2) m.passNPlayWinner = winner(m);
    return {true, true};
}

namespace {

// A second step reports ended as false once bGameComplete is set, so merging with "or" keeps the
// end that the first step reported.
Step both(Step a, Step b) {
    return {a.ran || b.ran, a.ended || b.ended};
}

} // namespace

Step scoreRack(Match& m) {
    Step step = calculateFrameScores(m);
    const int t = m.currentTurn;
    if (t >= 0 && t < kMaxPlayers && m.curFrame >= 0 && m.curFrame < scoring::kFrames &&
        m.sheets[static_cast<size_t>(t)].marks[static_cast<size_t>(m.curFrame)] == scoring::Open)
        step = both(step, calculateFrameScores(m));
    // Cleared only after both steps have read the count.
    m.totalFallenPins = 0;
    m.curShot = 0;
    return step;
}

// The ball is recorded before any scoring step, because those steps read the sheet. A refused ball
// leaves rack and shot as they were.
BallResult resolveBall(Match& m) {
    BallResult r;
    if (m.currentTurn < 0 || m.currentTurn >= kMaxPlayers) return r;
    scoring::Sheet& sheet = m.sheets[static_cast<size_t>(m.currentTurn)];
    r.ball = scoring::recordBall(sheet, m.curFrame, m.curShot, m.totalFallenPins);
    switch (r.ball) {
    case scoring::Ball::Refused:
        break;
    case scoring::Ball::Strike:
    case scoring::Ball::Spare:
    case scoring::Ball::SecondOpen:
        r.rackReset = true;
        r.scoring = scoreRack(m);
        break;
    case scoring::Ball::FirstOpen:
        r.scoring = calculateFrameScores(m);
        // The last bonus ball of a tenth frame leaves a full rack for whoever bowls next.
        if (sheet.nextFrameToCalculate >= scoring::kFrames) {
            r.rackReset = true;
            // The sheet is complete by now, so the steps inside return at once; the call serves to
            // zero the pins and the shot.
            r.scoring = both(r.scoring, scoreRack(m));
        } else {
            m.curShot = 1;
        }
        break;
    }
    return r;
}

void switchTurn(Match& m) {
    // A partial rack is for the same player.
    if (m.curShot == 1) return;
    const size_t t = static_cast<size_t>(std::clamp(m.currentTurn, 0, kMaxPlayers - 1));
    // Frames 0 to 8 pass the turn after every finished rack; frame 9 holds it until the bowler's
    // sheet is scored.
    if (m.curFrame <= 8 || m.sheets[t].nextFrameToCalculate > 9) ++m.currentTurn;
    // With two players, turn 1 in frame 3 becomes turn 0 in frame 4; in frame 9 the turn wraps but
    // the frame stays.
    if (m.currentTurn >= m.playerCount) {
        m.currentTurn = 0;
        if (m.curFrame <= 8) ++m.curFrame;
    }
}

} // namespace match
