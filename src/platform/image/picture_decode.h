// Checks and decodes pictures, downloaded ones and asset files alike. Only PNG and JPEG are
// accepted, recognised by their magic bytes, and the size written in the header is checked before
// any decoder sees the data, so a hostile file cannot make us allocate a huge surface. Safe to
// call off the main thread.
#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pv {

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, rows from the top
    bool rgb565 = false;       // rgba holds 5-6-5 pixels instead, 2 bytes each
};

// Reads the format and the size from the first bytes; an error for anything else.
Result<PictureHeader> readPictureHeader(const uint8_t* data, size_t size);

// Every check short of decoding: the header, each side at most maxSide, the file's structure
// (PNG chunks inside the file, at most 256 JPEG scans).
Result<PictureHeader> checkPicture(const uint8_t* data, size_t size, int maxSide);

// The checks above, then a decode with the matching decoder only. With rgb565WhenOpaque a
// picture without alpha comes straight as 5-6-5 pixels, never held in 32 bits.
Result<DecodedPicture> decodePicture(const uint8_t* data, size_t size, int maxSide,
                                     bool rgb565WhenOpaque = false);

// Scales an RGBA picture down (area average, colours weighted by alpha so transparent pixels
// leave no dark fringe) until neither side exceeds fitSide, keeping its proportions; a picture
// that fits is left alone. A picture is shown no larger than its panel: a 4096 x 4096 one kept
// whole would hold 64 MB for a few hundred pixels.
void shrinkToFit(DecodedPicture& picture, int fitSide);

} // namespace pv
