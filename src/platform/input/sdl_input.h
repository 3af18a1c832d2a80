// SDL events → Input. The mouse and the first finger are the one pointer; positions become
// pixels of the drawable with the origin at the bottom-left (high-DPI windows scale window
// points to pixels). Escape and the Android back key count when released. Text input and IME
// composition become text events, with Backspace, Enter and the arrows as editing keys. The
// arrows, Tab (Shift+Tab: BackTab), Enter and Space go down (repeating while held) and up.
#pragma once

#include "platform/input/input.h"

#include <optional>

union SDL_Event;

namespace pv {

struct PointerMapping {
    // Window points to drawable pixels.
    float scaleX = 1;
    float scaleY = 1;
    // Drawable height in pixels, to flip y.
    int drawableWidth = 1;
    int drawableHeight = 1;
};

class SdlInputMapper {
public:
    // The input event an SDL event stands for, or none (not input, or not the pointer).
    std::optional<InputEvent> translate(const SDL_Event& event, const PointerMapping& map);
    // Translates and queues; returns true when the event was input (pointer, key or text).
    bool feed(Input& input, const SDL_Event& event, const PointerMapping& map);

private:
    long long finger_ = -1; // the finger that is the pointer, while it is down
    bool mouseDown_ = false;
};

} // namespace pv
