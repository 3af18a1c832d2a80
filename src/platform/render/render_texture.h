// RenderTexture: an off-screen colour target (RGBA8, linear, clamped) with a 16-bit depth buffer,
// which cameras draw into and materials sample. GL objects are made on first use; destroy() frees
// them at once and marks the texture dead (isAlive() false), as a behaviour that owns one expects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class RenderTexture {
public:
    static std::shared_ptr<RenderTexture> create(int width, int height, int depthBits = 16);

    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    bool isPowerOfTwo() const { return powerOfTwo_; }
    void setPowerOfTwo(bool on) { powerOfTwo_ = on; }
    // Made at run time and never saved or swept with the scene's assets.
    bool transient() const { return transient_; }
    void setTransient(bool on) { transient_ = on; }

    bool isAlive() const { return alive_; }
    // Frees the GPU objects now; the texture cannot be drawn into or sampled afterwards.
    void destroy();

    // GL names, made on first use; 0 when dead or without a context.
    unsigned framebuffer();
    unsigned colourHandle();
    // Reads the colour buffer back, rows from the top, RGBA8 (needs a context).
    std::vector<uint8_t> readPixels();

private:
    RenderTexture() = default;
    bool ensure();
    void releaseGl();

    int width_ = 0;
    int height_ = 0;
    int depthBits_ = 16;
    std::string name_;
    bool powerOfTwo_ = false;
    bool transient_ = false;
    bool alive_ = true;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    uint32_t glGeneration_ = 0;
};

// True when p holds a render texture that has not been destroyed.
inline bool isAlive(const std::shared_ptr<RenderTexture>& p) {
    return p && p->isAlive();
}

} // namespace pv
