// tooltipScript: a tooltip that springs open and shut on the real-time clock (it also works on
// the settings reached from the pause screen).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

namespace pv {
class CanvasGroup;
class RectTransform;
} // namespace pv

class tooltipScript : public pv::Behaviour {
public:
    bool animAlpha = false;
    // 1: open, 0: closed. The back action of the settings writes it directly.
    float animTarget = 0;

    void onEnable() override;
    void update() override;
    void toggleTooltip();
    void showTooltip() { animTarget = 1; }
    void hideTooltip() { animTarget = 0; }
    float value() const { return animValue; }
    static void bind(pv::TypeBuilder<tooltipScript>& t);

private:
    pv::RectTransform* rectTransform = nullptr;
    pv::CanvasGroup* canvasGroupComponent = nullptr;
    float dtTimeAtLastFrame = 0, dtTimeAtCurrentFrame = 0, deltaTimeCustom = 0;
    float animValue = 0, animVel = 0;
    bool firstEnableDone_ = false;
};
