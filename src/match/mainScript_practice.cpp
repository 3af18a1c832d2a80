// Spare practice: the rack is set to one leave, the player throws one ball at it, the result
// shows and the same leave stands again at once. Nothing of it reaches the sheet, the lifetime
// statistics or the high scores; the ball log keeps each attempt, marked as practice.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/image.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"

namespace {
// The picker's rack: pins chosen to stand wear yellow, the others the scene's grey.
const pv::Vec4 kPinChosen{1.0f, 0.824f, 0.478f, 1};
const pv::Vec4 kPinOff{0.604f, 0.635f, 0.694f, 1};
} // namespace

void mainScript::startPractice(uint16_t leave) {
    leave &= records::kFullRack;
    if (leave == 0 || !sceneBound_) return;
    practiceLeave_ = leave;
    practiceTries_ = practiceMade_ = 0;
    setGameMode(NORMAL);
    setPlayerCount(1);
    startGame();
}

void mainScript::setPracticeRack() {
    // A fresh rack without scoring one: practice keeps no sheet.
    resetRack();
    for (size_t i = 0; i < pinsArray.size(); ++i)
        if (!(practiceLeave_ & (1u << i))) {
            fallenArray[i] = 1;
            pinsArray[i]->setActive(false);
            uiPinsDisplayObjArray[i]->setActive(false);
        }
    totalFallenPins = 10 - records::pinCount(practiceLeave_);
    // The ball meets a leave, as a second ball does.
    curShot = 1;
    showPracticePlate();
}

void mainScript::showPracticePlate() {
    playerNameString = pv::tr(
        engine(), "practice.plate",
        {records::leaveName(practiceLeave_), std::to_string(practiceMade_), std::to_string(practiceTries_)});
    showCurrentTurnDisplay();
}

void mainScript::finishPracticeBall(uint16_t standing, uint16_t knocked) {
    const uint16_t left = static_cast<uint16_t>(standing & ~knocked);
    ++practiceTries_;
    if (left == 0) ++practiceMade_;
    showBottomBlinkingText(left == 0 ? pv::tr(engine(), "practice.converted")
                                     : pv::tr(engine(), "practice.missed", {records::leaveName(left)}));
    invoke(&mainScript::practiceResultInvoke, 2.0f);
    parkBallAndCamera();
    // The next attempt at the same leave, at once.
    setPracticeRack();
    setBallForPlayer();
}

void mainScript::practiceResultInvoke() {
    hideBottomBlinkingText();
}

void mainScript::onClickPracticeLeave(int index) {
    const auto& leaves = records::commonLeaves();
    if (index >= 0 && static_cast<size_t>(index) < leaves.size()) {
        startPractice(leaves[static_cast<size_t>(index)]);
        return;
    }
    // A leave the player met in their own games, as often as they met it; the common ones
    // until there is one.
    std::vector<uint16_t> met;
    for (const records::BallRow& row : records::ballLogOf(engine()).rows(playerNames[0]))
        if (row.mode != "practice" && row.standing != records::kFullRack && row.standing != 0)
            met.push_back(row.standing);
    const std::vector<uint16_t>& pool = met.empty() ? leaves : met;
    startPractice(pool[static_cast<size_t>(engine().random().range(0, static_cast<int>(pool.size())))]);
}

void mainScript::onClickPracticePin(int pin) {
    if (pin < 1 || pin > 10) return;
    practicePicked_ = static_cast<uint16_t>(practicePicked_ ^ (1u << (pin - 1)));
    showPracticePicker();
}

void mainScript::onClickPracticeStart() {
    if (practicePicked_ == 0) {
        messageBoxOk(pv::tr(engine(), "practice.pickPins"), "");
        return;
    }
    startPractice(practicePicked_);
}

void mainScript::showPracticePicker() {
    for (size_t i = 0; i < practicePinImages.size(); ++i)
        practicePinImages[i]->colour = practicePicked_ & (1u << i) ? kPinChosen : kPinOff;
}

void mainScript::backFromInGame() {
    if (practiceActive())
        leavePractice();
    else
        pauseGameFunction();
}

void mainScript::leavePractice() {
    leaveMatch();
    switchScreen(std::string(screens::kModeSelect));
}

void mainScript::backToModeSelect() {
    switchScreen(std::string(screens::kModeSelect));
}
