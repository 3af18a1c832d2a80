/*
 * Takes over the stepping of a particle effect: awake() finds it and sets it to manual, and
 * update() advances it by the unscaled frame time.
 */
#include "ui/particleOnPause.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/render/particle_effect.h"

void particleOnPause::awake() {
    _ps = node().getComponent<pv::ParticleEffect>();
    if (!_ps) {
        pv::log("particleOnPause on '", node().path(), "': needs a ParticleEffect");
        // update() uses _ps unchecked, so it must not run without an effect.
        setEnabled(false);
        return;
    }
    _ps->manualStep = true;
}

void particleOnPause::onEnable() {
    if (_ps) _ps->simulate(time().unscaledDeltaTime, false, true);
}

void particleOnPause::update() {
    _ps->simulate(time().unscaledDeltaTime, false);
}
