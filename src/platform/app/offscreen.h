// Offscreen: drawing with no display. Opens a hidden window on SDL's offscreen video driver
// (an EGL context on Mesa), installs a Renderer in the engine and gives it a framebuffer of the
// chosen size as its screen; frames drawn by the engine land there and can be read back or
// written as PNG. Used by --screenshot, the picture tests (on both GL APIs) and the benches.
#pragma once

#include "platform/app/window.h"
#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class Engine;
class Renderer;
class RenderTexture;

class Offscreen {
public:
    static Result<std::unique_ptr<Offscreen>> open(Engine& engine, int width, int height,
                                                   GlApi api = GlApi::Desktop);
    ~Offscreen();

    Renderer& renderer() { return *renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The last frame, rows from the top, RGBA8.
    std::vector<uint8_t> readPixels();
    Result<void> savePng(const std::string& file);

private:
    Offscreen() = default;
    std::unique_ptr<Window> window_;
    std::shared_ptr<RenderTexture> target_;
    Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
};

} // namespace pv
