// fallTrigger: a pin's standing volume. When a collider tagged "pinTag" leaves it, the pin has
// fallen (tilted too far or knocked off its spot); its number, read from the node name "pinN",
// goes to the game controller. A volume set to one pin reports only that pin: a fallen pin lying
// across a neighbour's volume, put back on its own spot by a new rack, leaves the neighbour's
// volume without having fallen.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class mainScript;

class fallTrigger : public pv::Behaviour {
public:
    // The controller it reports to; found on the node "ball" of its own scene on the first frame
    // and held under the binder's invariant (match/scene_binder.h).
    mainScript* mainScriptScript = nullptr;
    // The pin whose spot this is; -1: any pin leaving counts.
    int pinIndex = -1;

    void start() override;
    void onTriggerExit(pv::Collider& other) override;

    static void bind(pv::TypeBuilder<fallTrigger>& t);
};
