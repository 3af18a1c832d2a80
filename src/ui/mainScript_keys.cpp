// Menus from the keyboard and a game pad: the arrows (stick, d-pad) and Tab move the focus
// between the controls of the screen that a press could reach, Enter and Space (A) press the
// focused one through the pointer's own click, Escape (B) is the back key as before. On the
// lane the arrows and Space belong to the throw, on the ball selection Left/Right turn the
// carousel; Tab and Enter still reach their buttons. A name field being edited keeps its
// typing, its caret keys and Enter. An overlay that opens over the focus (the rate prompt, the
// promotion panel) takes it on its own primary control.
#include "match/mainScript.h"

#include "match/scene_binder.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"

#include <string>
#include <string_view>
#include <vector>

namespace {
// The controls of a primary column ('|' between paths under "Canvas/" + prefix).
std::vector<pv::Selectable*> primaryOf(SceneBinder& bind, const std::string& prefix, std::string_view paths) {
    std::vector<pv::Selectable*> found;
    while (!paths.empty()) {
        const size_t bar = paths.find('|');
        const std::string path = "Canvas/" + prefix + std::string(paths.substr(0, bar));
        if (pv::Selectable* s = bind.component<pv::Selectable>(path)) found.push_back(s);
        paths = bar == std::string_view::npos ? std::string_view{} : paths.substr(bar + 1);
    }
    return found;
}
} // namespace

void mainScript::bindPrimaryControls(SceneBinder& bind) {
    for (size_t i = 0; i < screens::kCount; ++i) {
        const screens::Row& row = screens::table()[i];
        if (row.primary) primaryControls_[i] = primaryOf(bind, std::string(row.name) + "/", row.primary);
    }
    for (size_t i = 0; i < screens::kOverlayCount; ++i)
        if (const char* primary = screens::overlays()[i].primary)
            overlayControls_[i] = primaryOf(bind, "", primary);
}

void mainScript::focusPrimaryControl() {
    pv::UiSystem& ui = scene().system<pv::UiSystem>();
    // An overlay that opens over the focus takes it (the focus left under it takes no press).
    for (size_t i = 0; i < screens::kOverlayCount; ++i) {
        const screens::Overlay& over = screens::overlays()[i];
        if (!over.primary || !(this->*over.showing)()) continue;
        if (ui.keyFocus() && ui.focusable(*ui.keyFocus())) return;
        for (pv::Selectable* s : overlayControls_[i])
            if (ui.focusable(*s)) {
                ui.setKeyFocus(s);
                return;
            }
        return;
    }
    if (ui.keyFocus() || leavingScreen()) return;
    const auto at = screensNameArray.find(curScreen);
    if (at == screensNameArray.end()) return;
    for (pv::Selectable* s : primaryControls_[static_cast<size_t>(at->second)])
        if (s->isInteractable()) {
            ui.setKeyFocus(s);
            return;
        }
}

void mainScript::keyInput() {
    using Key = pv::InputEvent::Key;
    pv::UiSystem& ui = scene().system<pv::UiSystem>();
    focusPrimaryControl();
    const bool lane = curScreen == screens::kInGame;
    for (const pv::KeyEvent& k : input().keyEvents()) {
        if (!k.down) continue;
        // A field being edited takes Enter, Space and the caret keys (its typing).
        const bool editing = ui.focused() != nullptr;
        bool used = true;
        switch (k.key) {
        case Key::Up:
        case Key::Down:
            ui.moveKeyFocus(pv::Vec2(0, k.key == Key::Up ? 1 : -1));
            break;
        case Key::Left:
        case Key::Right: {
            if (lane || editing) {
                used = false;
                break;
            }
            const int dir = k.key == Key::Right ? 1 : -1;
            // The carousel turns a ball a key, as a drag does; Up, Down and Tab reach its buttons.
            if (bBallSelectionActive && curScreen == screens::kBallSelect && !leavingScreen()) {
                stepBallSelection(dir);
                break;
            }
            pv::Selectable* focus = ui.keyFocus();
            if (!(focus && ui.focusable(*focus) && focus->keyStep(dir))) ui.moveKeyFocus(pv::Vec2(dir, 0));
            break;
        }
        case Key::Tab:
        case Key::BackTab:
            ui.stepKeyFocus(k.key == Key::Tab ? 1 : -1);
            break;
        case Key::Enter:
        case Key::Space:
            if (k.repeat || editing || (lane && k.key == Key::Space)) {
                used = false;
                break;
            }
            // The help goes as a tap on it goes; the help being left takes no second one.
            if (curScreen == screens::kHelp) {
                if (!leavingScreen()) backButtonFunctions();
                break;
            }
            ui.pressKeyFocus();
            break;
        default:
            used = false;
            break;
        }
        if (used) ui.showFocusRing(true);
    }
}
