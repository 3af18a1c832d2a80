#include "platform/app/sdl_gamepad.h"

#include "platform/core/log.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace pv {

namespace {

using Key = InputEvent::Key;

InputEvent keyEvent(Key key, bool down, bool lost = false) {
    InputEvent e;
    e.kind = down ? InputEvent::Kind::Key : lost ? InputEvent::Kind::KeyLost : InputEvent::Kind::KeyUp;
    e.key = key;
    return e;
}

std::optional<Key> buttonKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    case SDL_CONTROLLER_BUTTON_A:
        return Key::Space;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::Back;
    default:
        return std::nullopt;
    }
}

unsigned bit(Key key) {
    return 1u << static_cast<unsigned>(key);
}

} // namespace

GamepadMapper::~GamepadMapper() {
    for (Pad& p : pads_)
        SDL_GameControllerClose(p.controller);
}

GamepadMapper::Pad* GamepadMapper::find(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    return nullptr;
}

void GamepadMapper::stickAxis(int& state, float value, Key minus, Key plus, std::vector<InputEvent>& out) {
    int now = state;
    if (value <= -kStickPress)
        now = -1;
    else if (value >= kStickPress)
        now = 1;
    else if (value > -kStickRelease && value < kStickRelease)
        now = 0;
    if (now == state) return;
    if (state != 0) out.push_back(keyEvent(state < 0 ? minus : plus, false));
    if (now != 0) out.push_back(keyEvent(now < 0 ? minus : plus, true));
    state = now;
}

std::vector<InputEvent> GamepadMapper::translate(const SDL_Event& e) {
    std::vector<InputEvent> out;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // SDL also announces the pads that were there before it started: each is opened once.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            log("game pad: cannot open ", e.cdevice.which, ": ", SDL_GetError());
            break;
        }
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (find(id)) {
            SDL_GameControllerClose(c);
            break;
        }
        pads_.push_back({c, id});
        const char* name = SDL_GameControllerName(c);
        log("game pad: ", name ? name : "(no name)", " connected");
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        Pad* p = find(e.cdevice.which);
        if (!p) break;
        // What it held is no longer held, but not let go: a pad pulled out throws no ball.
        for (unsigned k = 0; k < 32; ++k)
            if ((p->held & (1u << k)) && static_cast<Key>(k) != Key::Back)
                out.push_back(keyEvent(static_cast<Key>(k), false, true));
        if (p->stickX) out.push_back(keyEvent(p->stickX < 0 ? Key::Left : Key::Right, false, true));
        if (p->stickY) out.push_back(keyEvent(p->stickY < 0 ? Key::Up : Key::Down, false, true));
        SDL_GameControllerClose(p->controller);
        pads_.erase(pads_.begin() + (p - pads_.data()));
        log("game pad: disconnected");
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* p = find(e.cbutton.which);
        std::optional<Key> key = buttonKey(e.cbutton.button);
        if (!p || !key) break;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (down)
            p->held |= bit(*key);
        else
            p->held &= ~bit(*key);
        // SDL lets go of a removed pad's buttons before it says the pad went: those are lost.
        const bool gone = !down && !SDL_GameControllerGetAttached(p->controller);
        // B is the back key, which counts when it is let go.
        if (*key == Key::Back) {
            if (!down && !gone) out.push_back(keyEvent(Key::Back, true));
            break;
        }
        out.push_back(keyEvent(*key, down, gone));
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* p = find(e.caxis.which);
        if (!p) break;
        const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        // A removed pad's stick is put back to the middle as it goes: nothing was let go.
        if (!SDL_GameControllerGetAttached(p->controller)) break;
        // SDL's stick y grows downward.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickAxis(p->stickX, v, Key::Left, Key::Right, out);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickAxis(p->stickY, v, Key::Up, Key::Down, out);
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace pv
