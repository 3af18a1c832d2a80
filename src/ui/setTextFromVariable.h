// setTextFromVariable: a text that shows a field of a behaviour (by type and field name), read
// each time its screen is shown.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <string>

namespace pv {
class Node;
}

class setTextFromVariable : public pv::Behaviour {
public:
    // A reference the scene file resolves within its own scene: the binder's invariant holds.
    pv::Node* targetGameObject = nullptr;
    std::string targetScript;
    std::string targetVariable;

    void onEnable() override;
    static void bind(pv::TypeBuilder<setTextFromVariable>& t);
};
