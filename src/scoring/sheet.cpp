// Recording a ball and scoring a frame.
#include "scoring/sheet.h"

namespace scoring {

Sheet emptySheet() {
    Sheet s;
    s.shots.fill(-1);
    s.cells.fill("");
    s.totals.fill(-1);
    s.marks.fill(Unknown);
    return s;
}

Ball recordBall(Sheet& s, int frame, int shot, int rackDown) {
    const int n = s.throwNumber;
    const int c = s.throwNumForString;
    // A strike before the tenth frame takes two cells ("X" and "-").
    const int cellsNeeded = shot == 0 && rackDown == 10 && frame <= 8 ? 2 : 1;
    if (frame < 0 || frame >= kFrames || n < 0 || n >= kBalls || c < 0 || c + cellsNeeded > kBalls ||
        (shot == 1 && n < 1))
        return Ball::Refused;
    auto mark = [&](Mark m) {
        if (s.marks[static_cast<size_t>(frame)] == Unknown) s.marks[static_cast<size_t>(frame)] = m;
    };
    const size_t ball = static_cast<size_t>(n);
    if (shot == 1) {
        s.shots[ball] = rackDown - s.shots[ball - 1];
        const bool spare = rackDown == 10;
        s.cells[static_cast<size_t>(c)] = spare ? "/" : std::to_string(s.shots[ball]);
        mark(spare ? Spare : Open);
        ++s.throwNumber;
        ++s.throwNumForString;
        return spare ? Ball::Spare : Ball::SecondOpen;
    }
    if (rackDown == 10) {
        s.shots[ball] = 10;
        ++s.throwNumber;
        s.cells[static_cast<size_t>(s.throwNumForString++)] = "X";
        if (frame <= 8) s.cells[static_cast<size_t>(s.throwNumForString++)] = "-";
        mark(Strike);
        return Ball::Strike;
    }
    s.shots[ball] = rackDown;
    s.cells[static_cast<size_t>(c)] = std::to_string(rackDown);
    ++s.throwNumber;
    ++s.throwNumForString;
    return Ball::FirstOpen;
}

bool scoreNextFrame(Sheet& s, int openPins) {
    const int g = s.nextFrameToCalculate;
    if (g < 0 || g >= kFrames) return false;
    const int mark = s.marks[static_cast<size_t>(g)];
    const int b = s.nextFrameToCalculateShotNum;
    const int t = s.throwNumber;
    // Bonus balls are read only once they have been bowled, so an index past the sheet is a
    // bookkeeping fault elsewhere; count it as no pins rather than read beyond the row.
    auto ball = [&](int i) { return i >= 0 && i < kBalls ? s.shots[static_cast<size_t>(i)] : 0; };

    int frameScore = -1;
    int nextShot = b;
    if (mark == Open) {
        frameScore = openPins;
        nextShot = t;
    } else if (mark == Spare && t > b + 2) {
        frameScore = 10 + ball(b + 2);
        nextShot = t - 1;
    } else if (mark == Strike && t > b + 2) {
        frameScore = 10 + ball(b + 1) + ball(b + 2);
        nextShot = t - 2;
    }
    if (frameScore < 0) return false;
    s.totals[static_cast<size_t>(g)] = frameScore + (g >= 1 ? s.totals[static_cast<size_t>(g - 1)] : 0);
    s.nextFrameToCalculate = g + 1;
    s.nextFrameToCalculateShotNum = nextShot;
    return true;
}

} // namespace scoring
