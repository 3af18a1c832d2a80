// InputListener: watches the input of a window session (the game's --record). Installed as the
// engine's InputListener service before the window opens; the window then keeps its size and
// every frame lasts the fixed headless step, so a headless replay at that step sees the same
// frames with the same events.
#pragma once

#include "platform/input/input.h"

namespace pv {

class Engine;

class InputListener {
public:
    virtual ~InputListener() = default;
    // Before each frame's events are polled.
    virtual void frameBegins(Engine& engine) = 0;
    // Every input event the window hands to the engine, before the frame that reads it.
    virtual void inputEvent(Engine& engine, const InputEvent& event) = 0;
    // After the last frame (the window was closed or the game quit).
    virtual void sessionEnds(Engine& engine) = 0;
};

} // namespace pv
