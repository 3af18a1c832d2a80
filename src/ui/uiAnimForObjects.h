// uiAnimForObjects: a 3D scene node that shrinks away with the menu animation (scale 1 - value).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class uiAnimForObjects : public pv::Behaviour {
public:
    bool animScaleX = false, animScaleY = false, animScaleZ = false;

    void onEnable() override { follow(); }
    void update() override { follow(); }
    static void bind(pv::TypeBuilder<uiAnimForObjects>& t);

private:
    void follow();
};
