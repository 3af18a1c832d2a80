// Every ball into the ball log, at its resolution: who bowled it, where in the game, which pins
// stood before it and which it knocked down.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "records/ball_log.h"

#include <chrono>

std::string mainScript::modeLabel() const {
    if (practiceActive()) return "practice";
    if (gameMode == VS_CPU) return "vs-cpu";
    return playerCount <= 1 ? "single" : "pass:" + std::to_string(playerCount);
}

uint16_t mainScript::standingMask() const {
    // Pins cleared by an earlier ball of the frame are switched off; the rest stood for this one.
    uint16_t mask = 0;
    for (size_t i = 0; i < pinsArray.size(); ++i)
        if (pinsArray[i]->activeSelf()) mask = static_cast<uint16_t>(mask | (1u << i));
    return mask;
}

void mainScript::logBall(uint16_t standing, uint16_t knocked) {
    records::BallRow row;
    row.when =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    row.mode = modeLabel();
    const bool computer = gameMode == VS_CPU && currentTurn == 1 && !practiceActive();
    row.computer = computer;
    row.player = computer
                     ? records::kComputerName
                     : playerNames[static_cast<size_t>(std::clamp(currentTurn, 0, match::kMaxPlayers - 1))];
    row.frame = practiceActive() ? 1 : curFrame + 1;
    const int n = throwNumber[static_cast<size_t>(std::clamp(currentTurn, 0, match::kMaxPlayers - 1))];
    row.ball = practiceActive() ? 1 : curFrame == 9 ? std::clamp(n - 17, 1, 3) : curShot + 1;
    row.standing = standing;
    row.knocked = static_cast<uint16_t>(knocked & standing);
    records::ballLogOf(engine()).append(row);
}
