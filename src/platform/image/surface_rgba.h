// Turns a decoded SDL surface into tightly packed RGBA8 rows (top row first), the layout textures
// keep. Shared by asset loading and by picture downloads (which decode on a worker thread).
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace pv {

struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4
};

// Takes ownership of loaded (freed in every case).
Result<RgbaPixels> surfaceToRgba(SDL_Surface* loaded);

// A 16-bit 5-6-5 pixel, each channel rounded to its nearest step.
inline uint16_t packRgb565(unsigned r, unsigned g, unsigned b) {
    return uint16_t((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 | (b * 31 + 127) / 255);
}

// count pixels of 8-bit R, G, B (bytesPerPixel apart: 3 for RGB, 4 for RGBA) into 5-6-5 pixels,
// 2 bytes each in native order.
void packRgb565Pixels(const uint8_t* in, int bytesPerPixel, size_t count, uint8_t* out);

// A surface of RGB24 rows (how the decoders give a picture without alpha) into 5-6-5 rows (top
// row first, 2 bytes a pixel, native order) in out.rgba, taking and freeing it; false, with
// loaded untouched, for any other format.
bool surfaceToRgb565(SDL_Surface* loaded, RgbaPixels& out);

// Rows from the top, as pictures are stored, into rows from the bottom, as GL takes and gives
// them (and back), in place: a large picture is never held twice.
void flipRows(std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel = 4);

} // namespace pv
