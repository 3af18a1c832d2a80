// What the game may ask of the window it runs in (the settings screen's fullscreen switch).
// Present as an engine service only while a window is open; runs without one have none.
#pragma once

#include <functional>

namespace pv {

struct WindowControl {
    // The window's state, kept current by the frame loop (F11 changes it too).
    bool fullscreen = false;
    std::function<void(bool)> setFullscreen;
    // Told whenever fullscreen changes, whoever changed it.
    std::function<void(bool)> onFullscreenChanged;
};

} // namespace pv
