// Renderer: the draw pass, an engine service that exists only while a GL context is current
// (window or offscreen). Each frame it draws the enabled cameras of the scene in order of depth
// into the screen target, then the interface draw list over them. Per camera: cull the renderers
// by layer mask and view volume, give the behaviours of each visible renderer's node
// onWillRenderObject(camera) (which may render other cameras), clear, sky, opaque renderers in
// list order, transparent ones back to front, particle effects.
#pragma once

#include "platform/core/math.h"
#include "platform/core/result.h"

#include <memory>
#include <vector>

namespace pv {

class Engine;
class Scene;
class Camera;
class Material;
class Mesh;
class Shader;
class Texture;
struct UiDrawList;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
};

class Renderer {
public:
    // Needs a current GL 3.3 context; loads the built-in shaders (errors name the file).
    static Result<std::unique_ptr<Renderer>> create(Engine& engine);
    ~Renderer();
    // Makes the GL objects again in the context that is current now (after a new window).
    Result<void> reload();

    // The screen: framebuffer 0 of a window, or an offscreen framebuffer, and its size in pixels.
    void setScreenTarget(unsigned framebuffer, int width, int height);
    // Draws a whole frame of the scene (cameras, then the interface).
    void drawFrame(Scene& scene);
    // Draws one camera now, into its target texture or the screen.
    void renderCamera(Camera& camera);
    void drawUi(const UiDrawList& list);

    // Counters since the last drawFrame began.
    const RenderStats& stats() const { return stats_; }

    // Shared fallbacks for materials without a texture.
    const std::shared_ptr<Texture>& whiteTexture() const { return white_; }

private:
    explicit Renderer(Engine& engine);
    bool live() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    RenderStats stats_;
    std::shared_ptr<Texture> white_;
    uint32_t glGeneration_ = 0;
};

} // namespace pv
