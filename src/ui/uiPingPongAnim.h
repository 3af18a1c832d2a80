// uiPingPongAnim: an interface element that swings sideways around where the scene put it, on
// the real-time clock (the help hand).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

namespace pv {
class RectTransform;
}

class uiPingPongAnim : public pv::Behaviour {
public:
    bool isFlipped = false;
    float speedVal = 30;
    float distanceVal = 10;

    void awake() override;
    void update() override;
    static void bind(pv::TypeBuilder<uiPingPongAnim>& t);

private:
    pv::RectTransform* rectTransform = nullptr;
    float startPosX = 0;
};
