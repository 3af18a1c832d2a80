// rateGameMsgScript: the prompt that asks the player to rate the game in the store, from the
// third launch on, at most once per life of the game scene and never again for an app version
// the player agreed to rate.
#pragma once

#include "match/tuning.h"
#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

namespace pv {
class CanvasGroup;
class Node;
class RectTransform;
class Text;
} // namespace pv

class rateGameMsgScript : public pv::Behaviour {
public:
    void awake() override;
    void update() override;

    void askToRate();
    void showMessage();
    void hideMessage();
    void disableMessage();
    void callbackRateGame();
    void goToRateThisGame();
    bool isShowing() const;

    static void bind(pv::TypeBuilder<rateGameMsgScript>& t);

private:
    pv::Node* bgGameObj = nullptr;
    pv::RectTransform* msgRectTransform = nullptr;
    pv::CanvasGroup* bgCanvasGroupComponent = nullptr;
    pv::Text* messageText = nullptr;
    pv::Vec3 tempAnimScaleVal{0};
    float animValue = 0, animTarget = 0, animVel = 0, animTime = menu::kRatePromptTime;
    bool alreadyAskedToRate = false;
    bool bound_ = false;
};
