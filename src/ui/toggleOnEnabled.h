// toggleOnEnabled: a toggle that shows a bool field of a behaviour (by type and field name) each
// time its screen is shown, and hides its "Background" image while it is on.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <string>

namespace pv {
class Image;
class Node;
} // namespace pv

class toggleOnEnabled : public pv::Behaviour {
public:
    // A reference the scene file resolves within its own scene: the binder's invariant holds.
    pv::Node* targetGameObject = nullptr;
    std::string targetScript;
    std::string targetVariable;

    void awake() override;
    void onEnable() override;
    static void bind(pv::TypeBuilder<toggleOnEnabled>& t);

private:
    pv::Image* graphic = nullptr;
};
