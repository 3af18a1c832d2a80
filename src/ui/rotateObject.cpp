/*
 * Applies a spin scaled by frame time and a pulse computed directly from the clock, so the pulse
 * accumulates no error.
 */
#include "ui/rotateObject.h"

#include "match/tuning.h"
#include "platform/core/node.h"
#include "platform/core/time.h"

void rotateObject::update() {
    node().rotate(rotationDir * menu::kDecorationSpin * time().deltaTime, pv::Space::Self);
    const float s = menu::kPulseFrom +
                    pv::pingPong(static_cast<float>(time().realtimeSinceStartup) / menu::kPulseSlowdown,
                                 menu::kPulseRange);
    const pv::Vec3 scale = node().localScale();
    // Equal x and y keep the proportions; z stays as it was.
    node().setLocalScale({s, s, scale.z});
}

void rotateObject::bind(pv::TypeBuilder<rotateObject>& t) {
    t.field("rotationDir", &rotateObject::rotationDir);
}
