// FxaaTarget: a single-sampled colour texture and depth buffer that the screen's cameras draw
// into, smoothed into the screen target by fxaa.frag at the end of the frame. The anti-aliasing
// that costs one fill of the screen, where multisampling costs a wider target and a resolve.
#pragma once

#include <memory>

namespace pv {

class RenderTexture;
class Shader;

class FxaaTarget {
public:
    // The framebuffer to draw into at this size, made or remade as needed; 0 when it cannot be
    // made (then draw straight to the screen).
    unsigned prepare(int width, int height);
    // Frees the buffers (anti-aliasing switched off or to multisampling).
    void release();
    // Draws the smoothed picture into the framebuffer dst, of the same size.
    void apply(unsigned dst, Shader& shader, unsigned emptyVao);

private:
    std::shared_ptr<RenderTexture> target_;
};

} // namespace pv
