// particleOnPause: runs its particle effect on the real-time clock, so the particles keep moving
// over the paused game and the menus. The effect must be set to manualStep.
#pragma once

#include "platform/core/behaviour.h"

namespace pv {
class ParticleEffect;
}

class particleOnPause : public pv::Behaviour {
public:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    pv::ParticleEffect* _ps = nullptr;
};
