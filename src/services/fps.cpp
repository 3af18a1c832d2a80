/*
 * Averages the frame rate over each updateInterval and writes it, after a shared prefix, to the
 * text on its own node.
 */
#include "services/fps.h"

#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

#include <cstdio>

std::string fps::prefixForDebug;

void fps::start() {
    timeleft = updateInterval;
    textComp = node().getComponent<pv::Text>();
}

void fps::update() {
    const float dt = time().deltaTime;
    // While game time stands still the reading waits (a zero frame time gives no rate).
    if (dt <= 0 || !textComp) return;
    timeleft -= dt;
    // deltaTime is scaled, so timeScale is divided out: at half speed a 60 Hz frame has dt =
    // 1/120, and 0.5 / (1/120) is still 60.
    accum += time().timeScale / dt;
    frames += 1;
    if (timeleft > 0) return;
    char reading[32];
    std::snprintf(reading, sizeof reading, "%.2f", accum / frames);
    textComp->setText(prefixForDebug + "  " + reading);
    timeleft = updateInterval;
    accum = frames = 0;
}

void fps::bind(pv::TypeBuilder<fps>& t) {
    t.field("updateInterval", &fps::updateInterval).staticField("prefixForDebug", &fps::prefixForDebug);
}
