// Where the window opens: the largest portrait window the display's usable area holds (its
// frame included), or the size and place the player left it at, moved back onto a display when
// that is no longer where it was. Plain functions over rectangles, so every case is tested
// without a display.
#pragma once

#include <optional>
#include <vector>

namespace pv {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

// The frame the window manager adds around the client area (title bar on top).
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowPlacement {
    WindowRect client;
    bool fullscreen = false;
};

// The client area of aspect aspectW:aspectH, as large as fits usable with frame around it,
// centred in usable.
WindowRect largestPortrait(const WindowRect& usable, const WindowFrame& frame, int aspectW = 9,
                           int aspectH = 16);

// The saved client rectangle made to lie with its frame inside one of the usable areas: on the
// display holding the most of it, shrunk to fit and moved in. None when there is no display or
// the saved size is unusable (zero or negative).
std::optional<WindowRect> keepOnScreen(const WindowRect& saved, const WindowFrame& frame,
                                       const std::vector<WindowRect>& usableAreas);

} // namespace pv
