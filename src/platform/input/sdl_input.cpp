/*
 * Turns SDL events into the game's own input events: feed() asks translate() for at most one event
 * and queues it. Translation keeps state, namely whether the left mouse button is down and which
 * finger is the pointer, so one mapper has to see presses and releases in the order SDL gives
 * them. Positions are converted with the mapping passed in on each call, so a resized window needs
 * only a new mapping.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

namespace pv {

namespace {
// The keys that are held and let go (focus, throw, editing): their SDL names.
std::optional<InputEvent::Key> heldKey(SDL_Keycode sym, Uint16 mod) {
    using Key = InputEvent::Key;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_TAB:
        // The modifier state comes with the event, so Shift needs no tracking of its own.
        return (mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
    case SDLK_SPACE:
        return Key::Space;
    default:
        // Escape, the Android back key and Backspace also end here; translate() handles them
        // itself, because they give no KeyUp event.
        return std::nullopt;
    }
}
} // namespace

bool SdlInputMapper::feed(Input& input, const SDL_Event& e, const PointerMapping& map) {
    std::optional<InputEvent> event = translate(e, map);
    if (event) input.queue(*event);
    return event.has_value();
}

std::optional<InputEvent> SdlInputMapper::translate(const SDL_Event& e, const PointerMapping& map) {
    using Kind = InputEvent::Kind;
    using Key = InputEvent::Key;
    auto pointer = [](Kind kind, Vec2 p) {
        InputEvent ev;
        ev.kind = kind;
        ev.position = p;
        return ev;
    };
    auto fromWindow = [&](int x, int y) {
        // SDL counts window y downwards from the top. With scales of 2 and a drawable 1200 high,
        // window point (50, 100) becomes (100, 1000).
        return Vec2(float(x) * map.scaleX, float(map.drawableHeight) - float(y) * map.scaleY);
    };
    auto fromTouch = [&](float x, float y) {
        // SDL gives touch positions as fractions of the window, so they scale by the drawable
        // size: (0.25, 0.25) on 800 by 600 becomes (200, 450).
        return Vec2(x * float(map.drawableWidth), float(map.drawableHeight) * (1 - y));
    };
    auto key = [](Key k) {
        InputEvent ev;
        ev.kind = Kind::Key;
        ev.key = k;
        return ev;
    };
    auto text = [](Kind kind, const char* s) {
        InputEvent ev;
        ev.kind = kind;
        ev.text = s;
        return ev;
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse events; the finger events already count.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        mouseDown_ = true;
        return pointer(Kind::Down, fromWindow(e.button.x, e.button.y));
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        mouseDown_ = false;
        return pointer(Kind::Up, fromWindow(e.button.x, e.button.y));
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        // Sent whether or not a button is down, so the pointer position also follows a hovering
        // mouse.
        return pointer(Kind::Move, fromWindow(e.motion.x, e.motion.y));
    case SDL_FINGERDOWN:
        // A second finger, or a touch while the mouse button is held, is ignored, so it cannot
        // move or end the press under way.
        if (finger_ >= 0 || mouseDown_) return std::nullopt;
        finger_ = e.tfinger.fingerId;
        return pointer(Kind::Down, fromTouch(e.tfinger.x, e.tfinger.y));
    case SDL_FINGERMOTION:
        // While no finger is down finger_ is -1, so motion from a finger that was turned away
        // above does not match.
        if (e.tfinger.fingerId != finger_) return std::nullopt;
        return pointer(Kind::Move, fromTouch(e.tfinger.x, e.tfinger.y));
    case SDL_FINGERUP:
        if (e.tfinger.fingerId != finger_) return std::nullopt;
        finger_ = -1;
        return pointer(Kind::Up, fromTouch(e.tfinger.x, e.tfinger.y));
    case SDL_KEYUP:
        // Escape and Back are sent as Kind::Key on release; their SDL_KEYDOWN finds no match below
        // and is dropped.
        if (e.key.keysym.sym == SDLK_ESCAPE) return key(Key::Escape);
        if (e.key.keysym.sym == SDLK_AC_BACK) return key(Key::Back);
        if (std::optional<Key> k = heldKey(e.key.keysym.sym, e.key.keysym.mod)) {
            InputEvent ev = key(*k);
            ev.kind = Kind::KeyUp;
            return ev;
        }
        return std::nullopt;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_BACKSPACE) return key(Key::Backspace);
        // SDL repeats SDL_KEYDOWN while a key is held, and the repeats pass through; Input tells
        // them from first presses.
        if (std::optional<Key> k = heldKey(e.key.keysym.sym, e.key.keysym.mod)) return key(*k);
        return std::nullopt;
    case SDL_TEXTINPUT:
        return text(Kind::Text, e.text.text);
    case SDL_TEXTEDITING:
        return text(Kind::Compose, e.edit.text);
    default:
        return std::nullopt;
    }
}

} // namespace pv
