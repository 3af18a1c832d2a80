// Renderer: the draw pass, an engine service that exists only while a GL context is current
// (window or offscreen). Each frame it draws the enabled cameras of the scene in order of depth
// into the screen target; the interface's draw list goes over them after (drawUi). Per camera:
// cull the renderers by layer mask and view volume, give the behaviours of each visible
// renderer's node onWillRenderObject(camera) (which may render other cameras), clear, sky, opaque
// renderers in list order, transparent ones back to front, particle effects.
#pragma once

#include "platform/core/math.h"
#include "platform/core/result.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace pv {

class Engine;
class Scene;
class Camera;
class Material;
class Mesh;
class Shader;
class Texture;
class MeshRenderer;
class ParticleEffect;
class RenderWorld;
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
    int screenWidth() const;
    int screenHeight() const;
    // Draws the scene's cameras for one frame.
    void drawFrame(Scene& scene);
    // Draws one camera now, into its target texture or the screen.
    void renderCamera(Camera& camera);
    void drawUi(const UiDrawList& list);

    // Counters since the last drawFrame began.
    const RenderStats& stats() const { return stats_; }

    // Shared fallbacks for materials without a texture.
    const std::shared_ptr<Texture>& whiteTexture() const { return white_; }

private:
    struct CameraPass;
    struct DrawItem;
    struct LightState;

    explicit Renderer(Engine& engine);
    bool live() const;
    // The steps of renderCamera, in order.
    std::vector<MeshRenderer*> cullRenderers(const CameraPass& pass) const;
    void prepareRenderers(const std::vector<MeshRenderer*>& visible, Camera& cam);
    bool bindTarget(Camera& cam);
    void clearTarget(const Camera& cam);
    void drawSky(const CameraPass& pass);
    static LightState sceneLight(const RenderWorld& world);
    void drawRenderers(const std::vector<MeshRenderer*>& visible, const CameraPass& pass);
    void drawItem(const DrawItem& item, const CameraPass& pass);
    void bindMaterialTextures(const Material& mat, const Shader& sh);
    void drawParticles(const CameraPass& pass);
    void buildParticleQuads(const ParticleEffect& fx, Vec3 eye, Vec3 right, Vec3 up);
    void endPass();
    void uploadDynamic(const void* verts, size_t vertexBytes, const std::vector<uint32_t>& idx,
                       std::initializer_list<std::pair<int, int>> attributes, int floatsPerVertex);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    RenderStats stats_;
    std::shared_ptr<Texture> white_;
    uint32_t glGeneration_ = 0;
};

} // namespace pv
