// The computer opponent: each of its balls is a short routine that "thinks", places the ball,
// waits and rolls it with a random speed. From then on it is an ordinary shot. The routine gives
// up when the match it belongs to is gone (a new game, the main menu, the game's end).
#include "match/mainScript.h"

#include "match/ExtensionMethods.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/catalogue.h"

namespace {
// Where the match stood when the computer began its ball.
struct AiTurn {
    int frame, shot, turn, balls;
};

AiTurn snapshot(const mainScript& m) {
    const int turn = m.currentTurn;
    return {m.curFrame, m.curShot, turn,
            turn >= 0 && turn < 4 ? m.throwNumber[static_cast<size_t>(turn)] : -1};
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
    co_await pv::waitSeconds(1.0f);
    if (!stillCurrent(*this, turn)) {
        endComputerTurn();
        co_return;
    }

    // Place the ball: at the first standing pin for a second ball, anywhere near the centre
    // for a full rack.
    pv::Random& random = engine().random();
    int standing = -1;
    if (curShot == 1)
        for (int i = 0; i < 10 && standing < 0; ++i)
            if (fallenArray[static_cast<size_t>(i)] == 0) standing = i;
    const float x = standing >= 0 ? pinPosArray[static_cast<size_t>(standing)].x : random.range(-1.0f, 1.0f);
    ExtensionMethods::SetPositionX(node(), x);
    co_await pv::waitSeconds(1.2f);
    if (!stillCurrent(*this, turn)) {
        endComputerTurn();
        co_return;
    }

    // Roll.
    const float sideways = random.range(-0.6f, 0.6f);
    const int speed = random.range(50, 70);
    thisRigidbody->setVelocity(pv::Vec3(sideways, 0, static_cast<float>(speed)));
    shotStarted = true;
    beginShotRecording();
    hideBottomBlinkingText();
    startRollingSound();
    aiRoutineRunning_ = false;
}
