// The window's size, place and fullscreen state, kept in the preferences store so that the next
// start opens it as the player left it.
#pragma once

#include "platform/app/window_placement.h"

#include <optional>

namespace pv {

class PrefsStore;

// None until a window has been remembered (or when the stored size is not a size).
std::optional<WindowPlacement> loadWindowPlacement(const PrefsStore& prefs);
// Writes only what changed since the store last saw it.
void saveWindowPlacement(PrefsStore& prefs, const WindowPlacement& placement);

// The key the fullscreen setting is stored under (1 or 0).
inline constexpr const char* kFullscreenKey = "windowFullscreen";

} // namespace pv
