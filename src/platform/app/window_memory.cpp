/*
 * Round-trips a placement through five integer preferences, one per rectangle field plus
 * fullscreen as 1 or 0; loading needs both size keys, while a lost position reads as 0.
 */
#include "platform/app/window_memory.h"

#include "platform/prefs/prefs_store.h"

namespace pv {

namespace {
constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kW = "windowWidth";
constexpr const char* kH = "windowHeight";

void setIfChanged(PrefsStore& prefs, const char* key, int value) {
    // The fallback value + 1 differs from value, so a read that falls back still counts as a
    // change.
    if (!prefs.hasKey(key) || prefs.getInt(key, value + 1) != value) prefs.setInt(key, value);
}
} // namespace

std::optional<WindowPlacement> loadWindowPlacement(const PrefsStore& prefs) {
    if (!prefs.hasKey(kW) || !prefs.hasKey(kH)) return std::nullopt;
    WindowPlacement p;
    p.client = {prefs.getInt(kX, 0), prefs.getInt(kY, 0), prefs.getInt(kW, 0), prefs.getInt(kH, 0)};
    p.fullscreen = prefs.getInt(kFullscreenKey, 0) == 1;
    if (p.client.w <= 0 || p.client.h <= 0) return std::nullopt;
    return p;
}

void saveWindowPlacement(PrefsStore& prefs, const WindowPlacement& p) {
    // An empty size leaves the stored rectangle alone; the fullscreen flag is still saved.
    if (p.client.w > 0 && p.client.h > 0) {
        setIfChanged(prefs, kX, p.client.x);
        setIfChanged(prefs, kY, p.client.y);
        setIfChanged(prefs, kW, p.client.w);
        setIfChanged(prefs, kH, p.client.h);
    }
    setIfChanged(prefs, kFullscreenKey, p.fullscreen ? 1 : 0);
}

} // namespace pv
