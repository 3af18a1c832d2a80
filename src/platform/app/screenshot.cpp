/*
 * Wraps a caller's RGBA8 pixels in a temporary SDL surface and has SDL_image encode it as a PNG
 * file, refusing sizes the buffer does not cover.
 */
#include "platform/app/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

namespace pv {

Result<void> writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4)
        return makeError(file + ": no picture to write");
    // The surface borrows rgba's memory instead of copying it, and SDL_FreeSurface leaves borrowed
    // pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return makeError(file + ": " + SDL_GetError());
    int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) return makeError(file + ": cannot write PNG: " + IMG_GetError());
    return {};
}

} // namespace pv
