// PNG: the 8-byte signature, then the IHDR chunk with width and height; every chunk must fit in the file.
// JPEG: SOI, then marker segments up to the first start-of-frame, which holds the size; a picture
// may hold at most 256 scans.
#include "platform/image/picture_decode.h"

#include "platform/image/surface_rgba.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace pv {

namespace {

uint32_t readBe32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t readBe16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

Result<PictureHeader> readPng(const uint8_t* data, size_t size) {
    // signature (8) + chunk length (4) + "IHDR" (4) + width (4) + height (4)
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return makeError("PNG picture without a valid IHDR header");
    uint32_t w = readBe32(data + 16);
    uint32_t h = readBe32(data + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return makeError("PNG picture with an invalid size");
    return PictureHeader{PictureFormat::Png, int(w), int(h)};
}

// libpng reads a chunk of the stated length from a short file a few bytes at a time: a 95-byte
// picture whose data chunk claims 1.2 GB kept the decoder busy for a minute. Every chunk must lie
// inside the file (a file may end early; the decoder then reports it).
Result<void> checkPngChunks(const uint8_t* data, size_t size) {
    size_t pos = 8;
    while (size - pos >= 12) {
        uint32_t length = readBe32(data + pos);
        if (length > size - pos - 12)
            return makeError("PNG picture with a chunk that runs past the end of the file");
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) break;
        pos += 12 + size_t(length);
    }
    return {};
}

// A progressive JPEG is decoded scan by scan, each a pass over the whole picture, so a small file
// of thousands of scans keeps the decoder busy for minutes (libjpeg-turbo's own tools cap them).
// Encoders write about ten. Scans are counted by walking the markers; the coded data between
// them is skipped byte by byte (0xFF 0x00 is a data byte, 0xFF 0xD0..D7 a restart).
constexpr int kMaxJpegScans = 256;

Result<void> checkJpegScans(const uint8_t* data, size_t size) {
    int scans = 0;
    size_t pos = 2;
    while (pos + 1 < size) {
        uint8_t marker = data[pos + 1];
        if (data[pos] != 0xFF || marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
            ++pos;
            continue;
        }
        if (marker == 0xD9) break;
        if (marker == 0x01 || marker == 0xD8) {
            pos += 2;
            continue;
        }
        if (marker == 0xDA && ++scans > kMaxJpegScans)
            return makeError("JPEG picture with more than " + std::to_string(kMaxJpegScans) + " scans");
        if (pos + 4 > size) break;
        pos += 2 + readBe16(data + pos + 2);
    }
    return {};
}

bool isStartOfFrame(uint8_t marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Result<PictureHeader> readJpeg(const uint8_t* data, size_t size) {
    size_t pos = 2; // after SOI
    while (pos < size) {
        if (data[pos] != 0xFF) return makeError("JPEG picture with a broken marker sequence");
        while (pos < size && data[pos] == 0xFF)
            ++pos; // fill bytes
        if (pos >= size) break;
        uint8_t marker = data[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) break; // end of image or scan before any frame
        if (pos + 2 > size) break;
        uint32_t length = readBe16(data + pos);
        if (length < 2) return makeError("JPEG picture with a broken segment length");
        if (isStartOfFrame(marker)) {
            // length (2), precision (1), height (2), width (2)
            if (length < 7 || pos + 7 > size) break;
            uint32_t h = readBe16(data + pos + 3);
            uint32_t w = readBe16(data + pos + 5);
            if (w == 0 || h == 0) return makeError("JPEG picture with an invalid size");
            return PictureHeader{PictureFormat::Jpeg, int(w), int(h)};
        }
        pos += length;
    }
    return makeError("JPEG picture without a frame header");
}

} // namespace

Result<PictureHeader> readPictureHeader(const uint8_t* data, size_t size) {
    static const uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, pngMagic, 8) == 0) return readPng(data, size);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return readJpeg(data, size);
    return makeError("not a PNG or JPEG picture");
}

Result<PictureHeader> checkPicture(const uint8_t* data, size_t size, int maxSide) {
    auto header = readPictureHeader(data, size);
    if (!header) return makeError(header.error());
    if (header->width > maxSide || header->height > maxSide)
        return makeError("picture of " + std::to_string(header->width) + "x" +
                         std::to_string(header->height) + " is larger than " + std::to_string(maxSide) + "x" +
                         std::to_string(maxSide));

    if (size > size_t(std::numeric_limits<int>::max())) return makeError("picture file larger than 2 GB");
    auto structure =
        header->format == PictureFormat::Png ? checkPngChunks(data, size) : checkJpegScans(data, size);
    if (!structure) return makeError(structure.error());
    return header;
}

Result<DecodedPicture> decodePicture(const uint8_t* data, size_t size, int maxSide, bool rgb565WhenOpaque) {
    auto header = checkPicture(data, size, maxSide);
    if (!header) return makeError(header.error());
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return makeError(std::string("cannot read picture: ") + SDL_GetError());
    const char* type = header->format == PictureFormat::Png ? "PNG" : "JPG";
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) return makeError(std::string("cannot decode ") + type + " picture: " + IMG_GetError());
    RgbaPixels packed;
    const bool rgb565 = rgb565WhenOpaque && surfaceToRgb565(loaded, packed);
    auto pixels = rgb565 ? Result<RgbaPixels>(std::move(packed)) : surfaceToRgba(loaded);
    if (!pixels) return makeError(pixels.error());
    // The decoder must agree with the header we checked; anything else is a forged file.
    if (pixels->width != header->width || pixels->height != header->height)
        return makeError("picture size differs from its header");
    DecodedPicture out;
    out.width = pixels->width;
    out.height = pixels->height;
    out.rgba = std::move(pixels->rgba);
    out.rgb565 = rgb565;
    return out;
}

void shrinkToFit(DecodedPicture& picture, int fitSide) {
    const int w = picture.width, h = picture.height;
    if (fitSide < 1 || picture.rgb565 || (w <= fitSide && h <= fitSide)) return;
    const double scale = double(fitSide) / std::max(w, h);
    const int nw = std::clamp(int(std::lround(w * scale)), 1, fitSide);
    const int nh = std::clamp(int(std::lround(h * scale)), 1, fitSide);
    std::vector<uint8_t> out(size_t(nw) * size_t(nh) * 4);
    // Source columns of each output column, worked out once.
    std::vector<int> x0(static_cast<size_t>(nw) + 1);
    for (int x = 0; x <= nw; ++x)
        x0[size_t(x)] = int(int64_t(x) * w / nw);
    std::vector<uint64_t> sum(size_t(nw) * 4);
    std::vector<uint64_t> count(static_cast<size_t>(nw)); // source pixels in each cell
    for (int y = 0; y < nh; ++y) {
        const int ya = int(int64_t(y) * h / nh), yb = int(int64_t(y + 1) * h / nh);
        std::fill(sum.begin(), sum.end(), 0);
        std::fill(count.begin(), count.end(), 0);
        for (int sy = ya; sy < yb; ++sy) {
            const uint8_t* row = &picture.rgba[size_t(sy) * size_t(w) * 4];
            for (int x = 0; x < nw; ++x)
                for (int sx = x0[size_t(x)]; sx < x0[size_t(x) + 1]; ++sx) {
                    const uint8_t* p = row + size_t(sx) * 4;
                    for (int c = 0; c < 3; ++c)
                        sum[size_t(x) * 4 + size_t(c)] += uint64_t(p[c]) * p[3];
                    sum[size_t(x) * 4 + 3] += p[3];
                    ++count[size_t(x)];
                }
        }
        for (int x = 0; x < nw; ++x) {
            uint8_t* q = &out[(size_t(y) * size_t(nw) + size_t(x)) * 4];
            const uint64_t a = sum[size_t(x) * 4 + 3], n = count[size_t(x)];
            for (int c = 0; c < 3; ++c)
                q[c] = a ? uint8_t((sum[size_t(x) * 4 + size_t(c)] + a / 2) / a) : 0;
            q[3] = uint8_t((a + n / 2) / n);
        }
    }
    picture.width = nw;
    picture.height = nh;
    picture.rgba = std::move(out);
}

} // namespace pv
