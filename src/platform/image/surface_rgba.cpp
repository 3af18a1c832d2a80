/*
 * Turns a loaded SDL surface into tightly packed pixel rows, 32-bit RGBA or 16-bit 5-6-5, and can
 * reverse the row order of such a buffer. The 5-6-5 path takes one surface format and leaves
 * others untouched, so a caller can try it first and fall back to RGBA. A conversion that goes
 * ahead frees the surface, even when the RGBA one reports an error.
 */
#include "platform/image/surface_rgba.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace pv {

Result<RgbaPixels> surfaceToRgba(SDL_Surface* loaded) {
    RgbaPixels out;
    out.width = loaded->w;
    out.height = loaded->h;
    const int rowBytes = out.width * 4;
    out.rgba.resize(size_t(rowBytes) * size_t(out.height));
    // Straight into the rows kept, with no converted copy of the picture beside them; palette
    // pictures, which SDL_ConvertPixels does not take, go through one.
    SDL_Surface* source = loaded;
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format))
        source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Stays -1 when the palette conversion gives no surface, so that failure takes the same error
    // path.
    int converted = -1;
    if (source) {
        SDL_LockSurface(source);
        converted = SDL_ConvertPixels(out.width, out.height, source->format->format, source->pixels,
                                      source->pitch, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), rowBytes);
        SDL_UnlockSurface(source);
    }
    // Copied before the surfaces are freed, since later SDL calls may replace the error text.
    std::string error = converted == 0 ? "" : SDL_GetError();
    if (source && source != loaded) SDL_FreeSurface(source);
    SDL_FreeSurface(loaded);
    if (converted != 0) return makeError("cannot convert picture: " + error);
    return out;
}

void packRgb565Pixels(const uint8_t* in, int bytesPerPixel, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i, in += bytesPerPixel) {
        const uint16_t v = packRgb565(in[0], in[1], in[2]);
        std::memcpy(out + i * 2, &v, 2);
    }
}

bool surfaceToRgb565(SDL_Surface* loaded, RgbaPixels& out) {
    if (loaded->format->format != SDL_PIXELFORMAT_RGB24) return false;
    out.width = loaded->w;
    out.height = loaded->h;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 2);
    SDL_LockSurface(loaded);
    // Source rows advance by pitch, which may include padding; output rows have none: 5 pixels
    // take 15 bytes in, perhaps padded to 16, and 10 out.
    for (int y = 0; y < out.height; ++y)
        packRgb565Pixels(static_cast<const uint8_t*>(loaded->pixels) + size_t(loaded->pitch) * size_t(y), 3,
                         size_t(out.width), &out.rgba[size_t(y) * size_t(out.width) * 2]);
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    return true;
}

void flipRows(std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel) {
    const size_t row = size_t(width) * size_t(bytesPerPixel);
    // Stops at half the height: of 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays. A full
    // pass would undo itself.
    for (int y = 0; y < height / 2; ++y) {
        auto a = pixels.begin() + std::ptrdiff_t(size_t(y) * row);
        std::swap_ranges(a, a + std::ptrdiff_t(row),
                         pixels.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
    }
}

} // namespace pv
