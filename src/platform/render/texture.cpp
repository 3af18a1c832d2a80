// Texture: pixels made in code are kept on the CPU and uploaded (bottom row first, as GL wants
// it) on the first glHandle() after a change, a band of rows at a time. Pictures from files are decoded by
// SDL2_image straight into upload-ready levels, with their mipmaps built on the decoding thread.
#include "platform/render/texture.h"

#include "platform/core/background_task.h"
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/image/picture_decode.h"
#include "platform/image/surface_rgba.h"
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pv {

namespace {

// The same header check as for downloads: a tiny PNG that claims 60000 x 60000 pixels is refused
// before a decoder allocates 14 GB for it. The game's largest picture is 2048 high.
constexpr int kMaxPictureSide = 8192;

// The game's pictures are files of at most 1 MB.
constexpr size_t kMaxPictureFileBytes = size_t(64) << 20;

Result<std::vector<uint8_t>> readFileBytes(const std::string& file) {
    auto bytes = readFileCapped(file, kMaxPictureFileBytes, file + ": cannot read picture");
    if (!bytes) return makeError(bytes.error());
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// The next mipmap level: each pixel the mean of (up to) four.
TextureLevels::Level halve(const TextureLevels::Level& a) {
    TextureLevels::Level b;
    b.width = std::max(1, a.width / 2);
    b.height = std::max(1, a.height / 2);
    b.rgba.resize(size_t(b.width) * b.height * 4);
    for (int y = 0; y < b.height; ++y) {
        const uint8_t* r0 = &a.rgba[size_t(std::min(2 * y, a.height - 1)) * a.width * 4];
        const uint8_t* r1 = &a.rgba[size_t(std::min(2 * y + 1, a.height - 1)) * a.width * 4];
        uint8_t* out = &b.rgba[size_t(y) * b.width * 4];
        for (int x = 0; x < b.width; ++x) {
            size_t x0 = size_t(std::min(2 * x, a.width - 1)) * 4,
                   x1 = size_t(std::min(2 * x + 1, a.width - 1)) * 4;
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = uint8_t((r0[x0 + c] + r0[x1 + c] + r1[x0 + c] + r1[x1 + c] + 2) / 4);
        }
    }
    return b;
}

// The mipmaps under a 5-6-5 base. Each level is the mean of the four pixels below it in 8-bit
// values (the first level from the base's steps) and is rounded to steps once: the rounding does
// not compound from level to level.
void addLevels565(TextureLevels& out) {
    std::vector<uint8_t> below; // the level below in 8-bit RGB; empty for the base
    while (out.levels.back().width > 1 || out.levels.back().height > 1) {
        const TextureLevels::Level& a = out.levels.back();
        auto channel = [&](int x, int y, int c) -> unsigned {
            const size_t i =
                size_t(std::min(y, a.height - 1)) * size_t(a.width) + size_t(std::min(x, a.width - 1));
            if (!below.empty()) return below[i * 3 + size_t(c)];
            uint16_t v;
            std::memcpy(&v, &a.rgba[i * 2], 2);
            return c == 0   ? ((v >> 11) * 255u + 15) / 31u
                   : c == 1 ? (((v >> 5) & 63u) * 255u + 31) / 63u
                            : ((v & 31u) * 255u + 15) / 31u;
        };
        TextureLevels::Level b;
        b.width = std::max(1, a.width / 2);
        b.height = std::max(1, a.height / 2);
        b.rgba.resize(size_t(b.width) * size_t(b.height) * 2);
        std::vector<uint8_t> level(size_t(b.width) * size_t(b.height) * 3);
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                uint8_t* p = &level[(size_t(y) * size_t(b.width) + size_t(x)) * 3];
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t((channel(2 * x, 2 * y, c) + channel(2 * x + 1, 2 * y, c) +
                                    channel(2 * x, 2 * y + 1, c) + channel(2 * x + 1, 2 * y + 1, c) + 2) /
                                   4);
                const uint16_t v = packRgb565(p[0], p[1], p[2]);
                std::memcpy(&b.rgba[(size_t(y) * size_t(b.width) + size_t(x)) * 2], &v, 2);
            }
        below = std::move(level);
        out.levels.push_back(std::move(b));
    }
}

// Every pixel's alpha (the last of its channels) is 255.
bool allOpaque(const std::vector<uint8_t>& pixels, int channels = 4) {
    for (size_t i = size_t(channels) - 1; i < pixels.size(); i += size_t(channels))
        if (pixels[i] != 255) return false;
    return true;
}

// Immutable storage: GL ES 3.0, GL 4.2, or the extension (Mesa offers it in 3.3 contexts).
bool hasTextureStorage() {
    static uint32_t askedIn = 0;
    static bool has = false;
    if (askedIn != gl::generation()) {
        askedIn = gl::generation();
        has = !epoxy_is_desktop_gl() || epoxy_gl_version() >= 42 ||
              epoxy_has_gl_extension("GL_ARB_texture_storage");
    }
    return has;
}

} // namespace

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

std::shared_ptr<Texture> Texture::fromPicture(const DecodedPicture& picture) {
    TextureDesc desc;
    desc.filter = TextureFilter::Linear;
    desc.wrap = TextureWrap::Clamp;
    desc.mipmaps = false;
    return createRgba(picture.width, picture.height, picture.rgba, desc);
}

std::shared_ptr<Texture> Texture::createCoverage(int width, int height, const TextureDesc& desc) {
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->channels_ = 1;
    t->desc_ = desc;
    t->pixels_.assign(size_t(t->width_) * size_t(t->height_), 0);
    return t;
}

// RGBA8 into 16-bit 5-6-5.
std::vector<uint8_t> toRgb565(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba.size() / 2);
    packRgb565Pixels(rgba.data(), 4, rgba.size() / 4, out.data());
    return out;
}

Result<TextureLevels> Texture::decodeLevels(const std::string& file, bool mipmaps, bool sixteenBit) {
    auto bytes = readFileBytes(file);
    if (!bytes) return makeError(bytes.error());
    auto picture = decodePicture(bytes->data(), bytes->size(), kMaxPictureSide, sixteenBit);
    if (!picture) return makeError(file + ": " + picture.error());
    bytes->clear();
    bytes->shrink_to_fit();
    TextureLevels out;
    TextureLevels::Level& base = out.levels.emplace_back();
    base.width = picture->width;
    base.height = picture->height;
    base.rgba = std::move(picture->rgba);
    if (picture->rgb565) {
        flipRows(base.rgba, base.width, base.height, 2);
        out.opaque = out.rgb565 = true;
        if (mipmaps) addLevels565(out);
        return out;
    }
    flipRows(base.rgba, base.width, base.height);
    out.opaque = allOpaque(base.rgba);
    while (mipmaps && (out.levels.back().width > 1 || out.levels.back().height > 1))
        out.levels.push_back(halve(out.levels.back()));
    if (sixteenBit && out.opaque) {
        for (TextureLevels::Level& l : out.levels)
            l.rgba = toRgb565(l.rgba);
        out.rgb565 = true;
    }
    return out;
}

Result<std::shared_ptr<Texture>> Texture::loadFile(const std::string& file, const TextureDesc& desc) {
    // The whole file: the checks walk every PNG chunk and count the JPEG scans. Bad files are
    // refused here, by name, before any decoder sees them.
    auto bytes = readFileBytes(file);
    if (!bytes) return makeError(bytes.error());
    auto header = checkPicture(bytes->data(), bytes->size(), kMaxPictureSide);
    if (!header) return makeError(file + ": " + header.error());
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = header->width;
    t->height_ = header->height;
    t->desc_ = desc;
    t->file_ = file;
    t->decode_ = std::make_shared<Lazy<Result<TextureLevels>>>(
        [file, mips = t->mipmapped(), bits16 = desc.sixteenBit] { return decodeLevels(file, mips, bits16); });
    return t;
}

Result<std::shared_ptr<Texture>> Texture::loadResource(Engine& engine, const std::string& path) {
    auto file = engine.resources().resolve(path, {".png", ".jpg", ".jpeg"});
    if (!file)
        return makeError("texture '" + path + "' not found under " + engine.resources().assetsDir().string());
    // The surfaces of the 3D scene; sprites and ball pictures keep all their bits.
    TextureDesc desc;
    desc.sixteenBit = path.rfind("textures/", 0) == 0;
    return loadFile(file->string(), desc);
}

void Texture::decodeSoon(Resources& resources) {
    if (!decode_ || decodePosted_ || !resources.decodesAhead(Resources::Decoded::Pictures)) return;
    decodePosted_ = true;
    resources.decodeSoon(Resources::Decoded::Pictures, decode_);
}

Texture::~Texture() {
    if (glName_ && gl::alive(glGeneration_)) glDeleteTextures(1, &glName_);
}

bool Texture::isOpaque() const {
    if (opaque_ < 0 && file_.empty()) opaque_ = allOpaque(pixels_, channels_);
    return opaque_ == 1;
}

bool Texture::decoded() const {
    return file_.empty() || (decode_ && decode_->isDone());
}

const std::vector<uint8_t>& Texture::pixels() {
    if (file_.empty()) return pixels_;
    // From now on the pixels live here, as for a texture made in code.
    auto levels = decode_ ? std::move(decode_->get()) : decodeLevels(file_, false);
    decode_.reset();
    if (levels && levels->rgb565) levels = decodeLevels(file_, false); // all 8 bits of each channel
    if (levels && levels->levels[0].width == width_ && levels->levels[0].height == height_) {
        pixels_ = std::move(levels->levels[0].rgba);
        flipRows(pixels_, width_, height_);
    } else {
        pixels_.assign(size_t(width_) * height_ * 4, 255);
        log(levels ? file_ + ": picture size differs from its header" : levels.error());
    }
    file_.clear();
    dirty_ = true;
    // Its GL storage was made immutable for the file's levels; the pixels get a new name.
    if (glName_ && gl::alive(glGeneration_)) glDeleteTextures(1, &glName_);
    glName_ = 0;
    return pixels_;
}

void Texture::update(int x, int y, int w, int h, const uint8_t* pixels) {
    // Clip to the picture; the source rows keep their full width w.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1 || !pixels) return;
    this->pixels();
    const size_t px = size_t(channels_);
    for (int row = y0; row < y1; ++row)
        std::memcpy(&pixels_[(size_t(row) * width_ + x0) * px],
                    pixels + (size_t(row - y) * w + (x0 - x)) * px, size_t(x1 - x0) * px);
    opaque_ = -1;
    ++updates_;
    if (!dirty_) {
        dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
    } else {
        dirtyX0_ = std::min(dirtyX0_, x0), dirtyY0_ = std::min(dirtyY0_, y0);
        dirtyX1_ = std::max(dirtyX1_, x1), dirtyY1_ = std::max(dirtyY1_, y1);
    }
    dirty_ = true;
}

unsigned Texture::glHandle() {
    if (!gl::hasContext()) return 0;
    if (glName_ && !gl::alive(glGeneration_)) glName_ = 0; // made in a context that is gone
    if (!glName_) {
        glGenTextures(1, &glName_);
        glGeneration_ = gl::generation();
        dirty_ = true;
        hasStorage_ = false;
    }
    const bool whole = !hasStorage_;
    glBindTexture(GL_TEXTURE_2D, glName_);
    if (dirty_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (file_.empty())
            uploadPixels(whole);
        else
            uploadFile();
        dirty_ = false;
        hasStorage_ = file_.empty();
    }
    return glName_;
}

void Texture::uploadPixels(bool whole) {
    if (whole) {
        glTexImage2D(GL_TEXTURE_2D, 0, channels_ == 1 ? GL_R8 : GL_RGBA8, width_, height_, 0,
                     channels_ == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        setSampling(mipmapped() ? 1000 : 1);
        uploadRows(0, 0, width_, height_);
    } else {
        uploadRows(dirtyX0_, dirtyY0_, dirtyX1_, dirtyY1_); // only what changed
    }
    if (mipmapped()) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::uploadRows(int x0, int y0, int x1, int y1) {
    // The rectangle's rows turned bottom up, a band at a time: a whole page is never copied twice.
    constexpr size_t kBandBytes = 256 * 1024;
    const size_t px = size_t(channels_), row = size_t(x1 - x0) * px;
    const int bandRows = int(std::clamp<size_t>(kBandBytes / row, 1, size_t(y1 - y0)));
    std::vector<uint8_t> band(row * size_t(bandRows));
    for (int top = y0; top < y1; top += bandRows) {
        const int rows = std::min(bandRows, y1 - top);
        for (int r = 0; r < rows; ++r)
            std::memcpy(&band[size_t(rows - 1 - r) * row],
                        &pixels_[(size_t(top + r) * width_ + size_t(x0)) * px], row);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, height_ - top - rows, x1 - x0, rows,
                        channels_ == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    }
}

void Texture::uploadFile() {
    // Decoded ahead, or now; a second context decodes the file again.
    auto levels = decode_ ? std::move(decode_->get()) : decodeLevels(file_, mipmapped(), desc_.sixteenBit);
    decode_.reset();
    if (!levels || levels->levels[0].width != width_ || levels->levels[0].height != height_) {
        log(levels ? file_ + ": picture size differs from its header" : levels.error());
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        setSampling(1);
        return;
    }
    opaque_ = levels->opaque;
    // Storage for every level at once: the driver neither regrows nor copies it level by level.
    const GLsizei count = GLsizei(levels->levels.size());
    // Opaque surfaces in 16 bits come as 5-6-5 levels, which GL ES takes only as RGB shorts.
    const GLenum internal = levels->rgb565 ? GL_RGB565 : GL_RGBA8, format = levels->rgb565 ? GL_RGB : GL_RGBA,
                 type = levels->rgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
    if (hasTextureStorage()) glTexStorage2D(GL_TEXTURE_2D, count, internal, width_, height_);
    for (GLsizei i = 0; i < count; ++i) {
        TextureLevels::Level& l = levels->levels[size_t(i)];
        if (hasTextureStorage())
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, l.width, l.height, format, type, l.rgba.data());
        else
            glTexImage2D(GL_TEXTURE_2D, i, GLint(internal), l.width, l.height, 0, format, type,
                         l.rgba.data());
        l.rgba = {}; // the GL has its copy: the picture is never held twice over
    }
    setSampling(int(levels->levels.size()));
}

void Texture::setSampling(int levels) {
    const bool mips = levels > 1;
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
    if (!mips) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    GLint wrap = desc_.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (channels_ == 1) // coverage in every channel, as the shaders read an RGBA glyph page
        for (GLenum c :
             {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A})
            glTexParameteri(GL_TEXTURE_2D, c, GL_RED);
}

} // namespace pv
