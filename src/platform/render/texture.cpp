// Texture: pixels kept on the CPU, decoded by SDL2_image once the size in the file's header has
// been checked, uploaded (bottom row first, as GL wants it) on the first glHandle() after a change.
#include "platform/render/texture.h"

#include "platform/core/engine.h"
#include "platform/net/picture_decode.h"
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pv {

std::shared_ptr<Texture> Texture::createRgba(int width, int height, std::vector<uint8_t> pixels,
                                             const TextureDesc& desc) {
    const size_t bytes = size_t(std::max(1, width)) * size_t(std::max(1, height)) * 4;
    if (width <= 0 || height <= 0 || pixels.size() != bytes) return createRgba(width, height, nullptr, desc);
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->desc_ = desc;
    t->pixels_ = std::move(pixels);
    return t;
}

std::shared_ptr<Texture> Texture::createRgba(int width, int height, const uint8_t* pixels,
                                             const TextureDesc& desc) {
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->desc_ = desc;
    size_t bytes = size_t(t->width_) * size_t(t->height_) * 4;
    if (pixels && width > 0 && height > 0)
        t->pixels_.assign(pixels, pixels + bytes);
    else
        t->pixels_.assign(bytes, 255);
    return t;
}

Result<std::shared_ptr<Texture>> Texture::loadFile(const std::string& file, const TextureDesc& desc) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return makeError(file + ": cannot read picture");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same header check as for downloads: a 66-byte PNG that claims 60000 x 60000 pixels is
    // refused before a decoder allocates 14 GB for it. The game's largest picture is 4096 wide.
    auto picture = decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 8192);
    if (!picture) return makeError(file + ": " + picture.error());
    return createRgba(picture->width, picture->height, std::move(picture->rgba), desc);
}

Result<std::shared_ptr<Texture>> Texture::loadResource(Engine& engine, const std::string& path) {
    auto file = engine.resources().resolve(path, {".png", ".jpg", ".jpeg"});
    if (!file)
        return makeError("texture '" + path + "' not found under " + engine.resources().assetsDir().string());
    return loadFile(file->string());
}

Texture::~Texture() {
    if (glName_ && gl::alive(glGeneration_)) glDeleteTextures(1, &glName_);
}

void Texture::update(int x, int y, int w, int h, const uint8_t* rgba) {
    // Clip to the picture; the source rows keep their full width w.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1 || !rgba) return;
    for (int row = y0; row < y1; ++row)
        std::memcpy(&pixels_[(size_t(row) * width_ + x0) * 4], rgba + (size_t(row - y) * w + (x0 - x)) * 4,
                    size_t(x1 - x0) * 4);
    dirty_ = true;
}

unsigned Texture::glHandle() {
    if (!gl::hasContext()) return 0;
    if (glName_ && !gl::alive(glGeneration_)) {
        // Made in a context that is gone: its name means nothing here.
        glName_ = 0;
        dirty_ = true;
    }
    if (!glName_) {
        glGenTextures(1, &glName_);
        glGeneration_ = gl::generation();
        dirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, glName_);
    if (dirty_) {
        std::vector<uint8_t> flipped(pixels_.size());
        const size_t row = size_t(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::memcpy(&flipped[size_t(height_ - 1 - y) * row], &pixels_[size_t(y) * row], row);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        bool mips = desc_.mipmaps && desc_.filter != TextureFilter::Nearest;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
        switch (desc_.filter) {
        case TextureFilter::Nearest:
            minFilter = magFilter = GL_NEAREST;
            break;
        case TextureFilter::Linear:
            minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case TextureFilter::Trilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        GLint wrap = desc_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        dirty_ = false;
    }
    return glName_;
}

} // namespace pv
