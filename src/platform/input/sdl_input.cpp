#include "platform/input/sdl_input.h"

#include <SDL.h>

namespace pv {

bool SdlInputMapper::feed(Input& input, const SDL_Event& e, const PointerMapping& map) {
    auto fromWindow = [&](int x, int y) {
        return Vec2(float(x) * map.scaleX, float(map.drawableHeight) - float(y) * map.scaleY);
    };
    auto fromTouch = [&](float x, float y) {
        return Vec2(x * float(map.drawableWidth), float(map.drawableHeight) * (1 - y));
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse events; the finger events already count.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        mouseDown_ = true;
        input.pointerDown(fromWindow(e.button.x, e.button.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        mouseDown_ = false;
        input.pointerUp(fromWindow(e.button.x, e.button.y));
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        input.pointerMove(fromWindow(e.motion.x, e.motion.y));
        return true;
    case SDL_FINGERDOWN:
        if (finger_ >= 0 || mouseDown_) return false;
        finger_ = e.tfinger.fingerId;
        input.pointerDown(fromTouch(e.tfinger.x, e.tfinger.y));
        return true;
    case SDL_FINGERMOTION:
        if (e.tfinger.fingerId != finger_) return false;
        input.pointerMove(fromTouch(e.tfinger.x, e.tfinger.y));
        return true;
    case SDL_FINGERUP:
        if (e.tfinger.fingerId != finger_) return false;
        finger_ = -1;
        input.pointerUp(fromTouch(e.tfinger.x, e.tfinger.y));
        return true;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            input.backKey();
            return true;
        }
        return false;
    case SDL_KEYDOWN: {
        TextInputEvent t;
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            t.kind = TextInputEvent::Kind::Backspace;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            t.kind = TextInputEvent::Kind::Enter;
            break;
        case SDLK_LEFT:
            t.kind = TextInputEvent::Kind::Left;
            break;
        case SDLK_RIGHT:
            t.kind = TextInputEvent::Kind::Right;
            break;
        default:
            return false;
        }
        input.text(t);
        return true;
    }
    case SDL_TEXTINPUT:
        input.text({TextInputEvent::Kind::Text, e.text.text});
        return true;
    case SDL_TEXTEDITING:
        input.text({TextInputEvent::Kind::Composition, e.edit.text});
        return true;
    default:
        return false;
    }
}

} // namespace pv
