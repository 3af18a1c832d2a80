// fps: a small frame-rate reading on its text, refreshed every half second of game time.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <string>

namespace pv {
class Text;
}

class fps : public pv::Behaviour {
public:
    float updateInterval = 0.5f;
    static std::string prefixForDebug;

    void start() override;
    void update() override;
    static void bind(pv::TypeBuilder<fps>& t);

private:
    float accum = 0, frames = 0, timeleft = 0;
    pv::Text* textComp = nullptr;
};
