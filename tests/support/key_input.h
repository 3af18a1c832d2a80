// Keys as the window hands them to the game: a press (Kind::Key) or a release (Kind::KeyUp).
#pragma once

#include "platform/input/input.h"

namespace pvtest {

inline void queueKey(pv::Input& input, pv::InputEvent::Key key, bool down) {
    pv::InputEvent e;
    e.kind = down ? pv::InputEvent::Kind::Key : pv::InputEvent::Kind::KeyUp;
    e.key = key;
    input.queue(e);
}

} // namespace pvtest
