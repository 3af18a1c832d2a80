// menuFade: with the reduced-motion setting, the screen change fades the whole interface out
// and in (on the canvas's CanvasGroup, following the menu animation) instead of flying its
// elements; otherwise it leaves the group opaque.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

namespace pv {
class CanvasGroup;
}

class menuFade : public pv::Behaviour {
public:
    void start() override;
    void update() override;
    static void bind(pv::TypeBuilder<menuFade>& t);

private:
    pv::CanvasGroup* group_ = nullptr;
};
