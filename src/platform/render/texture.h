// Texture: an RGBA8 picture for the GPU, or one channel of coverage (glyph pages). Created from
// pixels or loaded from a PNG or JPEG file.
// A texture can be made and changed without a GL context (headless runs, worker threads
// preparing pixels): it uploads on first use in a draw.
//
// A texture from a file knows its size from the file's header at once; the pixels are decoded
// only when first needed (the first draw, or pixels()), or ahead on a background thread once
// something that will draw them asks (decodeSoon: a renderer being enabled, a sprite loaded) and
// the run draws at all (see Resources). After the upload only the GPU keeps them: the file is
// decoded again if a new GL context needs them, or if the pixels are asked for.
#pragma once

#include "platform/core/result.h"
#include "platform/image/picture_decode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class Engine;
class Resources;
template <class T>
class Lazy;

enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

struct TextureDesc {
    TextureFilter filter = TextureFilter::Trilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;
    // An opaque picture is kept in 16 bits a pixel (5-6-5) on the GPU: half the memory, for
    // surfaces such as wood grain where the finer steps cannot be seen. Set for textures/.
    bool sixteenBit = false;
};

// A picture as the GPU takes it: mipmap levels, each with its rows from the bottom up.
struct TextureLevels {
    struct Level {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba; // 4 bytes a pixel, or 2 (native-endian 5-6-5) when rgb565
    };
    std::vector<Level> levels;
    bool opaque = false; // every pixel's alpha is 255
    bool rgb565 = false;
};

class Texture {
public:
    // pixels: width * height * 4 bytes, rows from the top of the picture down.
    static std::shared_ptr<Texture> createRgba(int width, int height, const uint8_t* pixels,
                                               const TextureDesc& desc = {});
    // The same, taking over a buffer of exactly width * height * 4 bytes without a copy.
    static std::shared_ptr<Texture> createRgba(int width, int height, std::vector<uint8_t> pixels,
                                               const TextureDesc& desc = {});
    // A downloaded picture shown once on an interface panel: no mipmaps, no wrapping.
    static std::shared_ptr<Texture> fromPicture(const DecodedPicture& picture);
    // One channel of coverage, 0 everywhere to begin with; a draw samples it as that value in
    // every channel. Its pixels() and update() take one byte per pixel.
    static std::shared_ptr<Texture> createCoverage(int width, int height, const TextureDesc& desc = {});
    // Resource path ("BallTextures/3"): a PNG or JPEG under the assets folder.
    static Result<std::shared_ptr<Texture>> loadResource(Engine& engine, const std::string& path);
    // A PNG or JPEG file; an error now when it cannot be read or its header is not a picture's.
    static Result<std::shared_ptr<Texture>> loadFile(const std::string& file, const TextureDesc& desc = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const TextureDesc& desc() const { return desc_; }
    // Bytes per pixel of pixels() and update(): 4 (RGBA), or 1 for coverage.
    int channels() const { return channels_; }
    // The file the pixels come from; empty for pixels made in code.
    const std::string& file() const { return file_; }
    // Replaces a rectangle of pixels (rows from the top, channels() bytes each); uploaded before
    // the next draw.
    void update(int x, int y, int w, int h, const uint8_t* pixels);
    // Counts the updates: a kept picture of the texture is out of date once this moves on.
    uint32_t updates() const { return updates_; }
    // Rows from the top; a file texture decodes its file first (and keeps the pixels from then on).
    const std::vector<uint8_t>& pixels();
    // Whether a file texture's pixels are in memory, decoded and waiting for their upload.
    bool decoded() const;
    // Has a file texture's pixels decoded on a background thread, if the run decodes ahead.
    void decodeSoon(Resources& resources);
    // Every pixel fully opaque; false while a file texture's pixels are not yet known.
    bool isOpaque() const;

    // The GL name, uploading first when needed. Needs a current GL context.
    unsigned glHandle();

    // Decodes a picture file into upload-ready levels (mipmaps when asked for); any thread. An
    // opaque picture asked for in sixteenBit comes as 5-6-5 levels.
    static Result<TextureLevels> decodeLevels(const std::string& file, bool mipmaps, bool sixteenBit = false);

private:
    Texture() = default;
    bool mipmapped() const { return desc_.mipmaps && desc_.filter != TextureFilter::Nearest; }
    void uploadPixels(bool whole);
    void uploadRows(int x0, int y0, int x1, int y1);
    void uploadFile();
    void setSampling(int levels);

    int width_ = 0;
    int height_ = 0;
    int channels_ = 4;
    TextureDesc desc_;
    std::vector<uint8_t> pixels_;
    std::string file_;
    std::shared_ptr<Lazy<Result<TextureLevels>>> decode_;
    bool decodePosted_ = false;
    unsigned glName_ = 0;
    uint32_t glGeneration_ = 0; // context the GL name belongs to
    bool dirty_ = true;
    // Rows and columns changed since the last upload (x0, y0, x1, y1; rows from the top), so a
    // glyph atlas sends only its new glyphs.
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
    bool hasStorage_ = false; // the GL name holds this texture's size already
    mutable int opaque_ = -1; // -1 not known yet
    uint32_t updates_ = 0;
};

} // namespace pv
