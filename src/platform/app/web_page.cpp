#include "platform/app/web_page.h"

#include <SDL.h>
#include <emscripten.h>

namespace {
unsigned frames = 0;

void pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
}
} // namespace

void pv::web_page::frameDone() {
    ++frames;
}

extern "C" {

// The back gesture goes the way Escape does: a press and a release.
EMSCRIPTEN_KEEPALIVE void pinvale_back() {
    pushKey(SDL_KEYDOWN);
    pushKey(SDL_KEYUP);
}

EMSCRIPTEN_KEEPALIVE unsigned pinvale_frames() {
    return frames;
}
}
