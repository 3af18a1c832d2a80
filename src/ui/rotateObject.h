// rotateObject: turns its node steadily (game time) and pulses its size (real time): the
// game-over spinner.
#pragma once

#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class rotateObject : public pv::Behaviour {
public:
    pv::Vec3 rotationDir{0}; // degrees per unit of time, before the factor 7

    void update() override;
    static void bind(pv::TypeBuilder<rotateObject>& t);
};
