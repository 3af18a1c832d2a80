// Pictures made in code for the net tests: real PNG/JPEG files from SDL_image, and headers that
// lie about their size.
#pragma once

#include <cstdint>
#include <string>

namespace pvtest {

// A w×h picture: red at the top-left pixel, blue at the bottom-right, green elsewhere.
std::string makePng(int w, int h);
std::string makeJpeg(int w, int h);

// Only a valid signature and header claiming w×h, then junk.
std::string pngHeaderOnly(uint32_t w, uint32_t h);
std::string jpegHeaderOnly(uint16_t w, uint16_t h);

} // namespace pvtest
