// logo: the splash scene. The logo fades in out of black and grows a little, a ring spins, and
// after 2.5 s the game scene loads in the background behind a progress bar; once the bar is full
// the screen fades to black and the game scene takes over.
#pragma once

#include "match/tuning.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <memory>

namespace pv {
class CanvasGroup;
class Image;
class Node;
class RectTransform;
class SceneLoad;
} // namespace pv

class logo : public pv::Behaviour {
public:
    void onEnable() override;
    void update() override;

    void startLoading();
    void loadLevelActivate();
    void loadLevelInvoke();
    void activateLoadedScene();

    static void bind(pv::TypeBuilder<logo>& t);

private:
    bool loading = false;
    pv::Node* loadingRoundObjTransform = nullptr;
    pv::Image* loadingProgressImageComponenet = nullptr;
    std::shared_ptr<pv::SceneLoad> asyncLoading;
    float loadingSmoothVel = 0, loadingSmoothValue = 0;
    pv::RectTransform* logoRectTransform = nullptr;
    pv::CanvasGroup* blackFadeCanvasGroupComp = nullptr;
    float logoAnimValue = 0, logoAnimVel = 0, logoAnimTarget = 1, logoAnimTime = splash::kLogoFadeInTime;
    bool logoAnimScale = true;
    float logoScaleExtraVal = 0;
    bool bound_ = false;
};
