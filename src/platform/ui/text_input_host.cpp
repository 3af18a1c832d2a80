/*
 * Switches SDL text input on and off for a field, flipping its y-up rectangle into SDL's y-down
 * one.
 */
#include "platform/ui/text_input_host.h"

#include "platform/core/engine.h"

#include <SDL.h>

namespace pv {

void SdlTextInputHost::startTextInput(const UiRect& field) {
    // SDL measures from the window's top-left corner.
    SDL_Rect r{static_cast<int>(field.min.x), engine_.screenHeight() - static_cast<int>(field.max.y),
               static_cast<int>(field.width()), static_cast<int>(field.height())};
    // On a 600 high screen, a top edge at 100 becomes y 500.
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlTextInputHost::stopTextInput() {
    SDL_StopTextInput();
}

} // namespace pv
