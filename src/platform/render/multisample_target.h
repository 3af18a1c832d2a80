// MultisampleTarget: a multisampled colour and depth buffer that the screen's cameras draw into,
// resolved (averaged) into the screen target at the end of the frame, so edges of the ball, the
// pins and the gutters come out smooth. The same for a window and an offscreen picture. On
// desktop GL the colour is a multisampled texture averaged by a shader (see resolve.frag); on GL
// ES 3.0, which has no such textures, a renderbuffer resolved by a blit.
#pragma once

#include <cstdint>

namespace pv {

class Shader;

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // The framebuffer to draw into for this many samples at this size, made or remade as needed;
    // 0 when the context offers no multisampling (then draw straight to the screen). The sample
    // count is cut to what the context offers.
    unsigned prepare(int samples, int width, int height);
    int samples() const { return samples_; }
    // Averages the samples into the framebuffer dst, of the same size (with resolveShader and
    // an empty vertex array on desktop GL).
    void resolve(unsigned dst, Shader* resolveShader, unsigned emptyVao);

private:
    void release();
    bool resolveVia(unsigned dst);

    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    bool colourIsTexture_ = false;
    // A plain texture to resolve into when dst's format differs (a window's own framebuffer).
    unsigned plainFbo_ = 0, plainColour_ = 0;
    bool needsPlain_ = false;
    int samples_ = 0, width_ = 0, height_ = 0;
    uint32_t glGeneration_ = 0;
    int offered_ = 0;
    uint32_t offeredGeneration_ = 0;
};

} // namespace pv
