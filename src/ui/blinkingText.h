// blinkingText: fades its alpha group between half and full opacity every half second of game
// time (so it holds still while the game is paused).
#pragma once

#include "platform/core/behaviour.h"

namespace pv {
class CanvasGroup;
}

class blinkingText : public pv::Behaviour {
public:
    void awake() override;
    void update() override;

private:
    pv::CanvasGroup* canvasGroupComponent = nullptr;
};
