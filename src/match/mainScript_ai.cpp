// The computer opponent: each of its balls is a short routine that "thinks", places the ball,
// waits and rolls it with a random speed. From then on it is an ordinary shot. The routine gives
// up when the match it belongs to is gone (a new game, the main menu, the game's end).
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "match/cpu_level.h"
#include "match/tuning.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/image.h"
#include "records/store_keys.h"

#include <algorithm>

namespace {
// Where the match stood when the computer began its ball.
struct AiTurn {
    int frame, shot, turn, balls;
};

AiTurn snapshot(const mainScript& m) {
    const int turn = m.currentTurn;
    return {m.curFrame, m.curShot, turn,
            turn >= 0 && turn < match::kMaxPlayers ? m.throwNumber[static_cast<size_t>(turn)] : -1};
}

// True while the computer's ball still belongs to the match under way: a new game clears
// aiPlaying and resets the sheet, the main menu leaves the lane hidden without a pause, and a
// finished game has no next ball.
bool stillCurrent(const mainScript& m, const AiTurn& at) {
    if (!m.aiPlaying || m.bGameComplete || m.gameMode != mainScript::VS_CPU) return false;
    const bool inMatch = m.bGamePaused || m.levelParentObj->activeInHierarchy();
    if (!inMatch) return false;
    const AiTurn now = snapshot(m);
    return now.frame == at.frame && now.shot == at.shot && now.turn == at.turn && now.balls == at.balls;
}
} // namespace

// The one way into the computer's turn. A turn that comes due while the ball selection is open
// waits for the selection to close (the lane is hidden and the player's choice is being made);
// a finished match has no turn.
void mainScript::startComputerTurn() {
    stopComputerTurn();
    if (bGameComplete) return;
    if (bBallSelectionActive) {
        computerTurnWaiting_ = true;
        return;
    }
    aiRoutineRunning_ = true;
    aiRoutine = startRoutine(aiStart());
}

// The one way out of a turn that ends before its roll: the flag it set goes with it.
void mainScript::endComputerTurn() {
    aiRoutineRunning_ = false;
    aiPlaying = false;
    hideBottomBlinkingText();
}

pv::Routine mainScript::aiStart() {
    // Think.
    aiPlaying = true;
    playerNameString = pv::tr(engine(), "player.cpu");
    showBottomBlinkingText(pv::tr(engine(), "turn.thinking"));
    strikeSoundPlayed = false;
    hitStarted = false;
    ballReachedEnd = false;
    enteredGutterballTrigger = false;
    const AiTurn turn = snapshot(*this);
    co_await pv::waitSeconds(computer::kThinkSeconds);
    if (!stillCurrent(*this, turn)) {
        endComputerTurn();
        co_return;
    }

    // Place the ball: at the first standing pin for a second ball, anywhere near the centre
    // for a full rack (as the level throws).
    pv::Random& random = engine().random();
    CpuLane lane;
    lane.fallen = fallenArray;
    lane.pinPos = pinPosArray;
    lane.fullRack = curShot != 1;
    lane.distanceToPins = std::max(pinPosArray[0].z - node().position().z, 1.0f);
    lane.offsetLimit = ballOffsetLimit;
    const CpuThrow planned = placeCpuBall(cpuLevel, lane, random);
    ExtensionMethods::SetPositionX(node(), planned.startX);
    co_await pv::waitSeconds(computer::kPlaceSeconds);
    if (!stillCurrent(*this, turn)) {
        endComputerTurn();
        co_return;
    }

    // Roll.
    thisRigidbody->setVelocity(rollCpuBall(planned, random));
    shotStarted = true;
    beginShotRecording();
    hideBottomBlinkingText();
    startRollingSound();
    aiRoutineRunning_ = false;
}

void mainScript::onClickCpuLevel(int level) {
    setCpuLevel(cpuLevelFromInt(level));
}

void mainScript::setCpuLevel(CpuLevel level) {
    cpuLevel = level;
    storeInt(store_keys::kCpuLevel, static_cast<int>(level));
    showCpuLevel();
}

void mainScript::showCpuLevel() {
    // The chosen level wears the orange of the mode buttons, the others the settings' blue.
    static const pv::Vec4 kChosen{0.816f, 0.424f, 0.0f, 1};
    static const pv::Vec4 kOther{0.290f, 0.565f, 0.886f, 1};
    for (size_t i = 0; i < cpuLevelButtonsObj->childCount(); ++i) {
        pv::Node& button = cpuLevelButtonsObj->child(i);
        if (pv::Image* image = button.getComponent<pv::Image>())
            image->colour = button.name() == cpuLevelName(cpuLevel) ? kChosen : kOther;
    }
}
