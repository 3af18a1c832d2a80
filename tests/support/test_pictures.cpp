/*
 * Builds picture files in memory, as byte strings, in two ways. Real pictures are painted pixel by
 * pixel on an SDL surface, which SDL_image then encodes into a buffer that is copied out. The
 * header-only ones are put together byte by byte without SDL, so they can claim any size without a
 * pixel being allocated. Failures while painting or encoding are thrown as std::runtime_error.
 */
#include "support/test_pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <vector>

namespace pvtest {

namespace {

SDL_Surface* makeSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, which may be larger than w * 4.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + x * 4;
            // In a 1×1 picture the one pixel is both first and last, and comes out as 255, 0, 255.
            bool first = x == 0 && y == 0, last = x == w - 1 && y == h - 1;
            p[0] = first ? 255 : 0;
            p[1] = first || last ? 0 : 255;
            p[2] = last ? 255 : 0;
            p[3] = 255;
        }
    }
    return s;
}

template <class Save>
std::string encode(int w, int h, Save save) {
    SDL_Surface* s = makeSurface(w, h);
    // A memory stream cannot grow, so the buffer is sized ahead: eight bytes a pixel plus 64 KiB
    // for headers and small pictures. A 4×4 picture gets 128 + 65536 bytes.
    std::vector<char> buffer(size_t(w) * size_t(h) * 8 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    int rc = save(s, rw);
    // The write position after saving is the length of the encoded file; it has to be read before
    // the stream is closed.
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || size <= 0)
        throw std::runtime_error(std::string("cannot encode test picture: ") + IMG_GetError());
    return std::string(buffer.data(), size_t(size));
}

void putBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}
void putBe16(std::string& s, uint16_t v) {
    s += char(v >> 8);
    s += char(v & 0xFF);
}

} // namespace

std::string makePng(int w, int h) {
    // The 0 leaves the stream open, because encode still asks for its position and closes it
    // itself.
    return encode(w, h, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

std::string makeJpeg(int w, int h) {
    return encode(w, h, [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, 95); });
}

std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The IHDR length counts the data alone: 4 + 4 for the size and 5 for the format bytes.
    putBe32(s, 13);
    s += "IHDR";
    putBe32(s, w);
    putBe32(s, h);
    s += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    putBe32(s, 0);                               // CRC not checked before the size
    s += std::string(64, '\x55');
    return s;
}

std::string jpegHeaderOnly(uint16_t w, uint16_t h) {
    std::string s("\xFF\xD8", 2);
    s += std::string("\xFF\xE0", 2); // APP0 (JFIF) before the frame, as real files have
    putBe16(s, 16);
    // The explicit length keeps the zero bytes; with the two length bytes it makes the 16 written
    // above.
    s += std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14);
    s += std::string("\xFF\xC0", 2); // SOF0
    // 17 = 2 length bytes + 1 for precision + 2 + 2 for the size + 10 for the components.
    putBe16(s, 17);
    s += char(8);
    // JPEG stores the height before the width, the reverse of PNG.
    putBe16(s, h);
    putBe16(s, w);
    s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    s += std::string(64, '\x55');
    return s;
}

} // namespace pvtest
