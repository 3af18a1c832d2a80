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

} // namespace pv
