/*
 * Each frame turns the node about its own axes and overwrites its x and y scale.
 */
#include "ui/rotateObject.h"

#include "platform/core/node.h"
#include "platform/core/time.h"

void rotateObject::update() {
    node().rotate(rotationDir * 7.0f * time().deltaTime, pv::Space::Self);
    // pingPong gives 0 to 0.4, so the scale runs from 0.8 to 1.2 in 1.2 s and back in the same
    // time.
    const float s = 0.8f + pv::pingPong(static_cast<float>(time().realtimeSinceStartup) / 3.0f, 0.4f);
    const pv::Vec3 scale = node().localScale();
    node().setLocalScale({s, s, scale.z});
}

void rotateObject::bind(pv::TypeBuilder<rotateObject>& t) {
    t.field("rotationDir", &rotateObject::rotationDir);
}
