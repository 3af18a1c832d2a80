/*
 * Converts any surface SDL can convert to RGBA bytes and copies it into a plain vector without row
 * padding.
 */
#include "platform/render/surface_rgba.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace pv {

Result<RgbaPixels> surfaceToRgba(SDL_Surface* loaded) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return makeError(std::string("cannot convert picture: ") + SDL_GetError());
    RgbaPixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t rowBytes = size_t(out.width) * 4;
    out.rgba.resize(rowBytes * size_t(out.height));
    SDL_LockSurface(rgba);
    // Rows are copied one by one because pitch, the byte distance between surface rows, may exceed
    // width * 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + rowBytes * size_t(y),
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(rgba->pitch) * size_t(y), rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

} // namespace pv
