// The desktop's side of the game: the fullscreen and reduced-motion settings, and what happens
// when the window loses the focus or goes to the background (a phone's pause would come the
// same way, through the engine's Lifecycle): a match in play pauses, as the back key pauses it.
#include "match/mainScript.h"

#include "platform/app/window_control.h"
#include "platform/app/window_memory.h"
#include "platform/core/engine.h"
#include "records/store_keys.h"

void mainScript::watchDesktop() {
    if (pv::Lifecycle* lifecycle = engine().service<pv::Lifecycle>())
        lifecycleListener_ = lifecycle->addListener([this](pv::AppPhase phase) { onAppPhase(phase); });
    reducedMotion = readInt(store_keys::kReducedMotion, 0) == 1;
    if (pv::WindowControl* window = engine().service<pv::WindowControl>()) {
        fullscreenEnabled = window->fullscreen;
        window->onFullscreenChanged = [](bool on) { fullscreenEnabled = on; };
    } else {
        fullscreenEnabled = readInt(pv::kFullscreenKey, 0) == 1;
    }
}

void mainScript::onDestroy() {
    if (pv::Lifecycle* lifecycle = engine().service<pv::Lifecycle>())
        lifecycle->removeListener(lifecycleListener_);
    if (pv::WindowControl* window = engine().service<pv::WindowControl>()) window->onFullscreenChanged = {};
}

void mainScript::onAppPhase(pv::AppPhase phase) {
    if (phase == pv::AppPhase::Active || !sceneBound_) return;
    if (curScreen == "InGame" && !bGamePaused) pauseGameFunction();
}

void mainScript::onFullscreenToggle(bool val) {
    fullscreenEnabled = val;
    if (pv::WindowControl* window = engine().service<pv::WindowControl>())
        window->setFullscreen(val);
    else
        storeInt(pv::kFullscreenKey, val ? 1 : 0); // for the next window
}

void mainScript::onReducedMotionToggle(bool val) {
    reducedMotion = val;
}
