// Texture: an RGBA8 picture for the GPU. Created from pixels or loaded by resource path.
// A texture can be made and changed without a GL context (headless runs, worker threads
// preparing pixels): it keeps its pixels and uploads them on first use in a draw.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class Engine;

enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

struct TextureDesc {
    TextureFilter filter = TextureFilter::Trilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;
};

class Texture {
public:
    // pixels: width * height * 4 bytes, rows from the top of the picture down.
    static std::shared_ptr<Texture> createRgba(int width, int height, const uint8_t* pixels,
                                               const TextureDesc& desc = {});
    // The same, taking over a buffer of exactly width * height * 4 bytes without a copy.
    static std::shared_ptr<Texture> createRgba(int width, int height, std::vector<uint8_t> pixels,
                                               const TextureDesc& desc = {});
    // Resource path ("BallTextures/3"): a PNG or JPEG under the assets folder.
    static Result<std::shared_ptr<Texture>> loadResource(Engine& engine, const std::string& path);
    // A PNG or JPEG file.
    static Result<std::shared_ptr<Texture>> loadFile(const std::string& file, const TextureDesc& desc = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const TextureDesc& desc() const { return desc_; }
    // Replaces a rectangle of pixels (rows from the top); uploaded before the next draw.
    void update(int x, int y, int w, int h, const uint8_t* rgba);
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // The GL name, uploading first when needed. Needs a current GL context.
    unsigned glHandle();

private:
    Texture() = default;
    int width_ = 0;
    int height_ = 0;
    TextureDesc desc_;
    std::vector<uint8_t> pixels_;
    unsigned glName_ = 0;
    uint32_t glGeneration_ = 0; // context the GL name belongs to
    bool dirty_ = true;
};

} // namespace pv
