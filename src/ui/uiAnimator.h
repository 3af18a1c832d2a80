// uiAnimator: an interface element that follows the menu animation: it flies toward its anchor
// (and a tenth past it) as the screen's elements go out, fades and shrinks if asked, and the
// title follows the title value instead. Its layout in the scene is its rest layout.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

namespace pv {
class CanvasGroup;
class RectTransform;
} // namespace pv

class uiAnimator : public pv::Behaviour {
public:
    bool animX = false, animY = false, animScaleX = false, animScaleY = false;
    bool isGameName = false, animAlpha = false, affectedByBannerAd = false;

    void onEnable() override;
    void update() override;
    static void bind(pv::TypeBuilder<uiAnimator>& t);

private:
    void applyAlphaAndScale(float v);

    pv::RectTransform* rectTransform = nullptr;
    pv::CanvasGroup* canvasGroupComponent = nullptr;
    float targetPosX = 0, targetPosY = 0;
    bool firstEnableDone_ = false;
};
