// Renderer: the draw pass, an engine service that exists only while a GL context is current
// (window or offscreen). Each frame it draws the enabled cameras of the scene in order of depth
// into the screen target; the interface's draw list goes over them after (drawUi). Per camera:
// cull the renderers by layer mask, view volume and the camera's cull planes (and the sub-meshes
// of a mesh by the view volume; a camera's leftOut renderer is never drawn), give the behaviours of each
// visible renderer's node onWillRenderObject(camera) (which may render other cameras), clear, sky, opaque
// renderers in list order, transparent ones back to front, particle effects.
#pragma once

#include "platform/base/math.h"
#include "platform/core/result.h"
#include "platform/geometry/mesh.h"
#include "platform/render/shader.h"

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
class Light;
class MeshRenderer;
class ParticleEffect;
class RenderTexture;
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
    unsigned screenFramebuffer() const;
    int screenHeight() const;
    // Draws the scene's cameras for one frame, all but the overlay cameras; none when the
    // interface hides the whole screen this frame (the menus' backgrounds).
    void drawFrame(Scene& scene, bool hiddenByInterface = false);
    // A frame drawn over the picture the screen target holds from the frame before: the
    // counters start again, nothing is cleared and no camera of the scene draws (the interface
    // keeps its own picture: KeptInterface).
    void beginKeptFrame(Scene& scene);
    // Draws the rectangles (pixels x, y, width, height from the bottom left) of a picture of the
    // screen's size into the same place of the screen target: replacing what is there, or over
    // it (over: the picture holds colour premultiplied by its coverage). False when the program
    // for it does not build.
    bool drawPicture(RenderTexture& picture, const std::vector<glm::ivec4>& rects, bool over);
    // Copies a picture of the screen's size onto the whole screen target.
    void showPicture(RenderTexture& picture);
    // The overlay cameras, over the interface (after drawUi).
    void drawOverlays(Scene& scene);
    // Draws one camera now, into its target texture or the screen.
    void renderCamera(Camera& camera);
    void drawUi(const UiDrawList& list);
    // Only the list's indices in [fromIndex, toIndex).
    void drawUi(const UiDrawList& list, size_t fromIndex, size_t toIndex);

    // Counters since the last drawFrame began.
    const RenderStats& stats() const { return stats_; }
    // Samples per pixel of the last frame (1: no multisampling).
    int samplesPerPixel() const;
    // Whether the last frame's edges were smoothed by the pass over the picture.
    bool smoothedEdges() const;
    // Times the key light's shadow map has been drawn (it is kept while nothing in it moves).
    int shadowMapDraws() const;

    // Shared fallbacks for materials without a texture.
    const std::shared_ptr<Texture>& whiteTexture() const { return white_; }

private:
    struct CameraPass;
    struct DrawItem;
    struct DrawLists;
    struct LightState;

    explicit Renderer(Engine& engine);
    bool live() const;
    void startFrame(Scene& scene);
    void drawCameras(Scene& scene, bool overlays);
    Shader* resolveShader(int samples);
    Shader* fxaaShader();
    // The steps of renderCamera, in order.
    std::vector<MeshRenderer*> cullRenderers(const CameraPass& pass) const;
    void prepareRenderers(const std::vector<MeshRenderer*>& visible, Camera& cam);
    Vec2 targetSize(const Camera& cam) const;
    bool bindTarget(CameraPass& pass);
    void clearTarget(const Camera& cam);
    void drawSky(const CameraPass& pass);
    LightState sceneLights(RenderWorld& world);
    bool updateShadowMap(RenderWorld& world, const Light& key);
    unsigned shadowFallback();
    static float pixelsPerMeshUnit(const Mat4& view, const Mat4& proj, float viewportHeight,
                                   const MeshRenderer& r);
    DrawLists sortDrawItems(const std::vector<MeshRenderer*>& visible, const CameraPass& pass);
    void drawItem(const DrawItem& item, CameraPass& pass, ShaderVariant variant = ShaderVariant::Base);
    void setPassUniforms(Shader& sh, ShaderVariant variant, const CameraPass& pass);
    static void takeKeyLightInDraw(std::vector<DrawItem>& opaque, const LightState& light);
    void drawKeyLightPass(const std::vector<DrawItem>& opaque, CameraPass& pass);
    static glm::ivec4 screenRect(const Bounds& b, const CameraPass& pass);
    static bool inKeyCone(const Bounds& b, const LightState& light);
    static Bounds keyLitPart(const Bounds& b, const LightState& light);
    static Bounds coneBounds(const Light& key);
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
