// The forward draw pass over GL 3.3: cameras, materials, sky, particles and the interface.
#include "platform/render/renderer.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/multisample_target.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_world.h"
#include "platform/render/shader.h"
#include "platform/render/shadow_map.h"
#include "platform/render/sky_box.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace pv {

namespace {

// True when the box lies wholly outside one side of the view volume.
bool outsideFrustum(const Bounds& b, const Mat4& viewProj) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        Vec4 p = viewProj * Vec4(c, 1);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

std::shared_ptr<Texture> softDisc() {
    const int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::min(255.0f, a * a * 2 * 255));
        }
    TextureDesc d;
    d.wrap = TextureWrap::Clamp;
    return Texture::createRgba(n, n, px.data(), d);
}

} // namespace

// The scene's lights as the shaders take them: the main light with the ambient, the key light.
struct Renderer::LightState {
    Vec3 direction{0, -1, 0};
    Vec3 colour{0};
    Vec3 ambient{0.25f};
    Vec3 keyPos{0}, keyDir{0, -1, 0}, keyColour{0};
    // 1 / range squared, cosine of the cone's edge, 1 / width of the edge's fade; the default
    // cone (cosine 2) reaches nothing.
    Vec3 keyFalloff{0, 2, 1};
    bool hasKey = false;
    Bounds keyBounds; // a world box around the key light's cone
    bool keyShadows = false;
    Mat4 worldToShadowMap{1};
    float shadowTexel = 0;
};

struct Renderer::DrawItem {
    MeshRenderer* renderer;
    Mesh* mesh; // the detail level drawn
    size_t subMesh;
    Material* material;
    float distance;
};

struct Renderer::DrawLists {
    std::vector<DrawItem> opaque, transparent;
};

// The key light's shadow map goes to this texture unit, after any material's.
constexpr int kShadowUnit = 7;

struct Renderer::Impl {
    std::shared_ptr<Shader> standard, skybox, particle, ui, shadowDepth, resolve;
    std::shared_ptr<Material> particleMaterial;
    std::shared_ptr<Texture> black, disc;
    unsigned screenFbo = 0;
    int screenW = 1, screenH = 1;
    // What cameras without a target texture draw into: the screen, or its multisampled stand-in
    // while a frame is drawn.
    unsigned drawFbo = 0;
    MultisampleTarget msaa;
    ShadowMap shadow;
    std::vector<ShadowCaster> casters;
    unsigned noShadow = 0; // a 1 x 1 depth texture at the far plane: lit everywhere
    unsigned emptyVao = 0;
    unsigned dynVao = 0, dynVbo = 0, dynIbo = 0;
    std::vector<float> particleVerts;
    std::vector<uint32_t> particleIdx;
};

Renderer::Renderer(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine) {}

bool Renderer::live() const {
    return gl::alive(glGeneration_);
}

Renderer::~Renderer() {
    if (!live()) return; // the context is gone, and its objects with it
    if (impl_->emptyVao) glDeleteVertexArrays(1, &impl_->emptyVao);
    if (impl_->noShadow) glDeleteTextures(1, &impl_->noShadow);
    if (impl_->dynVao) {
        glDeleteVertexArrays(1, &impl_->dynVao);
        glDeleteBuffers(1, &impl_->dynVbo);
        glDeleteBuffers(1, &impl_->dynIbo);
    }
}

Result<std::unique_ptr<Renderer>> Renderer::create(Engine& engine) {
    std::unique_ptr<Renderer> r(new Renderer(engine));
    auto ok = r->reload();
    if (!ok) return makeError(ok.error());
    // This run draws: pictures are decoded ahead, off the main thread.
    engine.resources().setDecodeAhead(Resources::Decoded::Pictures, true);
    return r;
}

Result<void> Renderer::reload() {
    if (!gl::hasContext()) return makeError("no GL context to draw with");
    Engine& engine = engine_;
    Renderer* r = this;
    Impl& m = *impl_;
    for (auto [name, slot] : {std::pair{"standard", &m.standard}, std::pair{"skybox", &m.skybox},
                              std::pair{"particle", &m.particle}, std::pair{"ui", &m.ui},
                              std::pair{"shadow_depth", &m.shadowDepth}, std::pair{"resolve", &m.resolve}}) {
        if (slot == &m.resolve && gl::isEs()) continue; // GL ES resolves by a blit
        auto s = loadResourceFor<Shader>(engine, name);
        if (!s) return makeError(s.error());
        *slot = *s;
    }
    uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    TextureDesc flat;
    flat.mipmaps = false;
    r->white_ = Texture::createRgba(1, 1, white, flat);
    m.black = Texture::createRgba(1, 1, black, flat);
    m.disc = softDisc();
    m.particleMaterial = Material::create(m.particle);
    m.particleMaterial->setBlend(BlendMode::Alpha);
    m.particleMaterial->setMainTexture(m.disc);

    for (Shader* s : {m.standard.get(), m.skybox.get(), m.particle.get(), m.ui.get(), m.shadowDepth.get()}) {
        if (s->program()) continue;
        auto c = s->compile();
        return makeError(c ? s->label() + ": cannot build the program" : c.error());
    }
    glGenVertexArrays(1, &m.emptyVao);
    m.noShadow = 0;
    glGenVertexArrays(1, &m.dynVao);
    glGenBuffers(1, &m.dynVbo);
    glGenBuffers(1, &m.dynIbo);
    glGeneration_ = gl::generation();
    return {};
}

void Renderer::setScreenTarget(unsigned framebuffer, int width, int height) {
    impl_->screenFbo = impl_->drawFbo = framebuffer;
    impl_->screenW = std::max(1, width);
    impl_->screenH = std::max(1, height);
}

int Renderer::screenWidth() const {
    return impl_->screenW;
}
int Renderer::screenHeight() const {
    return impl_->screenH;
}

void Renderer::drawFrame(Scene& scene) {
    stats_ = {};
    if (!live()) return;
    Impl& m = *impl_;
    // Asking for one sample lets the multisampled buffers go.
    const unsigned multisampled = m.msaa.prepare(graphicsSettings(engine_).msaaSamples, m.screenW, m.screenH);
    m.drawFbo = multisampled ? multisampled : m.screenFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo);
    glViewport(0, 0, m.screenW, m.screenH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Whatever no camera covers stays black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (RenderWorld* world = scene.findSystem<RenderWorld>()) {
        // Pictures of what has just appeared decode on the background threads meanwhile.
        for (MeshRenderer* r : world->renderers)
            r->requestTextures();
    }
    drawCameras(scene, false);
    if (multisampled) m.msaa.resolve(m.screenFbo, m.resolve.get(), m.emptyVao);
    m.drawFbo = m.screenFbo;
}

void Renderer::drawOverlays(Scene& scene) {
    if (live()) drawCameras(scene, true);
}

// The scene's enabled cameras of one kind (overlays or not), lower depth first.
void Renderer::drawCameras(Scene& scene, bool overlays) {
    RenderWorld* world = scene.findSystem<RenderWorld>();
    if (!world) return;
    std::vector<Camera*> cams = world->cameras;
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cams)
        if (c->overlay == overlays && c->isActiveAndEnabled() && !c->isDestroyed()) renderCamera(*c);
}

int Renderer::samplesPerPixel() const {
    return impl_->msaa.samples() > 1 ? impl_->msaa.samples() : 1;
}

int Renderer::shadowMapDraws() const {
    return impl_->shadow.drawCount();
}

namespace {

void applyBlend(const Material& mat) {
    switch (mat.blend()) {
    case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
}

void applyCull(const Material& mat, bool invert) {
    // The view flips z (the world is shown left-handed, x to the right looking along +z), so
    // outward, right-hand-wound triangles appear clockwise on screen.
    glFrontFace(invert ? GL_CCW : GL_CW);
    switch (mat.cull()) {
    case CullMode::Back:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case CullMode::Front:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case CullMode::Off:
        glDisable(GL_CULL_FACE);
        break;
    }
}

// The part of a that lies in b; empty (min > max on some axis) when they do not meet.
Bounds overlap(const Bounds& a, const Bounds& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}
bool isEmpty(const Bounds& b) {
    return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z;
}

} // namespace

// What one camera's draw needs from step to step.
struct Renderer::CameraPass {
    Camera& camera;
    RenderWorld& world;
    Mat4 view, proj, viewProj;
    Vec3 eye;
    float viewportHeight; // pixels
    LightState light;
    glm::ivec4 viewport{0, 0, 1, 1};        // x, y, width, height in pixels of the target
    std::vector<unsigned> preparedPrograms; // programs given this pass's uniforms already
};

void Renderer::renderCamera(Camera& cam) {
    if (!live()) return;
    if (cam.targetTexture && !cam.targetTexture->isAlive()) return;
    ++stats_.cameras;
    RenderWorld& world = cam.scene().system<RenderWorld>();
    Camera* previous = world.currentCamera;
    world.currentCamera = &cam;
    const Mat4 view = cam.worldToCameraMatrix(), proj = cam.projectionMatrix();
    const float viewportHeight = std::max(1.0f, cam.rect.w * targetSize(cam).y);
    CameraPass pass{cam, world, view, proj, proj * view, Vec3(glm::inverse(view)[3]), viewportHeight,
                    {},  {},    {}};

    std::vector<MeshRenderer*> visible = cullRenderers(pass);
    // The behaviours may draw other cameras, which set and reset the current camera.
    prepareRenderers(visible, cam);
    world.currentCamera = &cam;
    // Before the target is bound: the key light's shadow map may need drawing first.
    pass.light = sceneLights(world);
    if (bindTarget(pass)) {
        clearTarget(cam);
        DrawLists lists = sortDrawItems(visible, pass);
        const ShaderVariant lit =
            graphicsSettings(engine_).pixelLightCount > 0 ? ShaderVariant::Base : ShaderVariant::VertexLit;
        for (const DrawItem& d : lists.opaque)
            drawItem(d, pass, lit);
        drawKeyLightPass(lists.opaque, pass);
        // After the opaque items: only the pixels they left are shaded.
        drawSky(pass);
        for (const DrawItem& d : lists.transparent)
            drawItem(d, pass, lit);
        drawParticles(pass);
        endPass();
    }
    world.currentCamera = previous;
}

std::vector<MeshRenderer*> Renderer::cullRenderers(const CameraPass& pass) const {
    std::vector<MeshRenderer*> visible;
    for (MeshRenderer* r : pass.world.renderers) {
        if (!r->isActiveAndEnabled() || !r->mesh || r->sharedMaterials.empty()) continue;
        if (!(uint32_t(pass.camera.cullingMask) & (1u << r->node().layer()))) continue;
        if (outsideFrustum(r->worldBounds(), pass.viewProj)) continue;
        visible.push_back(r);
    }
    return visible;
}

void Renderer::prepareRenderers(const std::vector<MeshRenderer*>& visible, Camera& cam) {
    for (MeshRenderer* r : visible) {
        Node& n = r->node();
        for (size_t i = 0; i < n.componentCount(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(&n.component(i)); b && b->isActiveAndEnabled())
                b->onWillRenderObject(cam);
    }
}

Vec2 Renderer::targetSize(const Camera& cam) const {
    if (cam.targetTexture) return Vec2(float(cam.targetTexture->width()), float(cam.targetTexture->height()));
    return Vec2(float(impl_->screenW), float(impl_->screenH));
}

bool Renderer::bindTarget(CameraPass& pass) {
    const Camera& cam = pass.camera;
    unsigned fbo = cam.targetTexture ? cam.targetTexture->framebuffer() : impl_->drawFbo;
    if (cam.targetTexture && !fbo) return false;
    const Vec2 size = targetSize(cam);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    int vx = int(cam.rect.x * size.x), vy = int(cam.rect.y * size.y);
    int vw = std::max(1, int(cam.rect.z * size.x)), vh = std::max(1, int(cam.rect.w * size.y));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    pass.viewport = {vx, vy, vw, vh};
    return true;
}

void Renderer::clearTarget(const Camera& cam) {
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    switch (cam.clearFlags) {
    case ClearFlags::Skybox:
    case ClearFlags::SolidColour:
        glClearColor(cam.backgroundColour.r, cam.backgroundColour.g, cam.backgroundColour.b,
                     cam.backgroundColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearFlags::Nothing:
        break;
    }
}

// The camera's own sky box, else the scene's first, on the far plane behind everything drawn.
void Renderer::drawSky(const CameraPass& pass) {
    const Camera& cam = pass.camera;
    if (cam.clearFlags != ClearFlags::Skybox) return;
    SkyBox* sky = nullptr;
    if (SkyBox* own = cam.node().getComponent<SkyBox>(); own && own->isActiveAndEnabled())
        sky = own;
    else if (!pass.world.skyBoxes.empty())
        sky = pass.world.skyBoxes.front();
    if (!sky || !sky->material || !sky->material->shader()) return;
    Material& mat = *sky->material;
    Shader& sh = *mat.shader();
    unsigned prog = sh.program();
    if (!prog) return;
    glUseProgram(prog);
    Mat4 rotOnly = Mat4(glm::mat3(pass.view));
    glUniformMatrix4fv(sh.uniform("uInvViewProj"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(pass.proj * rotOnly)));
    glUniform4fv(sh.uniform("_Color"), 1, glm::value_ptr(mat.colour()));
    for (const std::string& v : sh.vectorProperties())
        if (v != "_Color") glUniform4fv(sh.uniform(v), 1, glm::value_ptr(mat.getVector(v)));
    auto tex = mat.mainTexture();
    glUniform1i(sh.uniform("uHasMainTex"), tex ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex->glHandle() : white_->glHandle());
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(impl_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// The first active directional light (else darkness with the scene's ambient) and the first
// active spot light, with its shadow map brought up to date.
Renderer::LightState Renderer::sceneLights(RenderWorld& world) {
    LightState light;
    light.ambient = Vec3(world.ambient);
    const Light* key = nullptr;
    bool haveMain = false;
    for (Light* l : world.lights) {
        if (!l->isActiveAndEnabled()) continue;
        if (l->type == LightType::Spot) {
            if (!key) key = l;
        } else if (!haveMain) {
            haveMain = true;
            light.direction = l->direction();
            light.colour = Vec3(l->colour) * l->intensity;
            light.ambient = Vec3(l->ambient);
        }
    }
    if (!key) return light;
    const float range = std::max(key->range, 0.1f);
    const float edge = std::cos(glm::radians(std::clamp(key->spotAngle, 1.0f, 170.0f) * 0.5f));
    const float inner = std::cos(glm::radians(std::clamp(key->spotAngle, 1.0f, 170.0f) * 0.4f));
    light.keyPos = key->node().position();
    light.keyDir = key->direction();
    light.keyColour = Vec3(key->colour) * key->intensity;
    light.keyFalloff = Vec3(1.0f / (range * range), edge, 1.0f / std::max(inner - edge, 1e-4f));
    light.hasKey = true;
    light.keyBounds = coneBounds(*key);
    if (key->shadows && graphicsSettings(engine_).shadows && updateShadowMap(world, *key)) {
        light.keyShadows = true;
        light.worldToShadowMap = impl_->shadow.worldToMap();
        light.shadowTexel = 1.0f / float(impl_->shadow.resolution());
    }
    return light;
}

// The box around the light's cone: its tip and the four corners of the square at its reach.
Bounds Renderer::coneBounds(const Light& key) {
    const Mat4 toWorld = glm::inverse(ShadowMap::lightProjection(key) * ShadowMap::lightView(key));
    Bounds b{key.node().position(), key.node().position()};
    for (int i = 0; i < 4; ++i) {
        Vec4 c = toWorld * Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, 1.0f, 1.0f);
        Vec3 w = Vec3(c) / c.w;
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

// The casters in the light's cone, at the detail its map's pixels need (the map is filtered
// soft, so coarser than a camera would take).
bool Renderer::updateShadowMap(RenderWorld& world, const Light& key) {
    Impl& m = *impl_;
    const Mat4 view = ShadowMap::lightView(key), proj = ShadowMap::lightProjection(key);
    const Mat4 viewProj = proj * view;
    const float resolution = float(std::clamp(key.shadowResolution, 64, 4096));
    const float lodError = graphicsSettings(engine_).lodPixelError * 4;
    m.casters.clear();
    for (MeshRenderer* r : world.renderers) {
        if (!r->castShadows || !r->isActiveAndEnabled() || !r->mesh) continue;
        if (outsideFrustum(r->worldBounds(), viewProj)) continue;
        Mesh* mesh = r->mesh->lods().empty()
                         ? r->mesh.get()
                         : &r->mesh->levelFor(pixelsPerMeshUnit(view, proj, resolution, *r), lodError);
        m.casters.push_back({r, mesh});
    }
    const bool ok = m.shadow.update(key, m.casters, *m.shadowDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo);
    return ok;
}

// Pixels that one unit of the renderer's mesh covers at the renderer's nearest point.
float Renderer::pixelsPerMeshUnit(const Mat4& view, const Mat4& proj, float viewportHeight,
                                  const MeshRenderer& r) {
    const Bounds b = r.worldBounds();
    const glm::mat3 m(r.node().localToWorld());
    const float scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    float perUnit = proj[1][1] * 0.5f * viewportHeight; // at depth 1, or everywhere (orthographic)
    if (proj[3][3] == 0) {
        float depth = -(view * Vec4(b.centre(), 1)).z - glm::length(b.size()) * 0.5f;
        perUnit /= std::max(depth, 1e-3f);
    }
    return perUnit * scale;
}

// Opaque items front to back (hidden pixels then cost a depth test only), transparent ones by
// queue and back to front.
Renderer::DrawLists Renderer::sortDrawItems(const std::vector<MeshRenderer*>& visible,
                                            const CameraPass& pass) {
    const float lodError = graphicsSettings(engine_).lodPixelError;
    DrawLists lists;
    for (MeshRenderer* r : visible) {
        Mesh* mesh = r->mesh->lods().empty()
                         ? r->mesh.get()
                         : &r->mesh->levelFor(
                               pixelsPerMeshUnit(pass.view, pass.proj, pass.viewportHeight, *r), lodError);
        size_t subs = mesh->subMeshes().size();
        float dist = glm::length(r->worldBounds().centre() - pass.eye);
        for (size_t s = 0; s < subs; ++s) {
            Material* mat = r->sharedMaterials[std::min(s, r->sharedMaterials.size() - 1)].get();
            if (!mat || !mat->shader()) continue;
            (mat->queue() < 2500 ? lists.opaque : lists.transparent).push_back({r, mesh, s, mat, dist});
        }
    }
    auto byQueue = [](const DrawItem& a, const DrawItem& b, bool backToFront) {
        if (a.material->queue() != b.material->queue()) return a.material->queue() < b.material->queue();
        return backToFront ? a.distance > b.distance : a.distance < b.distance;
    };
    std::stable_sort(lists.opaque.begin(), lists.opaque.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return byQueue(a, b, false); });
    std::stable_sort(lists.transparent.begin(), lists.transparent.end(),
                     [&](const DrawItem& a, const DrawItem& b) { return byQueue(a, b, true); });
    return lists;
}

void Renderer::drawItem(const DrawItem& item, CameraPass& pass, ShaderVariant variant) {
    Material& mat = *item.material;
    Shader& sh = *mat.shader();
    if (!sh.hasVariant(variant)) variant = ShaderVariant::Base; // lit the one way it knows
    unsigned prog = sh.program(variant);
    if (!prog) return;
    glUseProgram(prog);
    if (std::find(pass.preparedPrograms.begin(), pass.preparedPrograms.end(), prog) ==
        pass.preparedPrograms.end()) {
        setPassUniforms(sh, variant, pass);
        pass.preparedPrograms.push_back(prog);
    }
    const Mat4& model = item.renderer->node().localToWorld();
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(sh.uniform("uModel", variant), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(sh.uniform("uNormalMat", variant), 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(sh.uniform("_Color", variant), 1, glm::value_ptr(mat.colour()));
    Vec4 st(mat.mainTextureScale(), mat.mainTextureOffset());
    glUniform4fv(sh.uniform("_MainTex_ST", variant), 1, glm::value_ptr(st));
    // Every declared property gets the material's value or zero, never a stale one.
    for (const std::string& f : sh.floatProperties())
        glUniform1f(sh.uniform(f, variant), mat.getFloat(f));
    for (const std::string& v : sh.vectorProperties())
        if (v != "_Color" && v != "_MainTex_ST")
            glUniform4fv(sh.uniform(v, variant), 1, glm::value_ptr(mat.getVector(v)));
    bindMaterialTextures(mat, sh);
    if (variant != ShaderVariant::KeyLightPass) applyBlend(mat); // that pass sets its own
    applyCull(mat, graphicsSettings(engine_).invertCulling);
    item.mesh->draw(item.subMesh);
    ++stats_.drawCalls;
    stats_.triangles += int(item.mesh->subMeshes()[item.subMesh].indexCount / 3);
}

unsigned Renderer::shadowFallback() {
    Impl& m = *impl_;
    if (m.noShadow) return m.noShadow;
    const uint32_t far = 0xffffffffu;
    glGenTextures(1, &m.noShadow);
    glBindTexture(GL_TEXTURE_2D, m.noShadow);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return m.noShadow;
}

// The uniforms that stay the same for every draw of a camera: its matrices, the lights.
void Renderer::setPassUniforms(Shader& sh, ShaderVariant variant, const CameraPass& pass) {
    const LightState& light = pass.light;
    glUniformMatrix4fv(sh.uniform("uView", variant), 1, GL_FALSE, glm::value_ptr(pass.view));
    glUniformMatrix4fv(sh.uniform("uProj", variant), 1, GL_FALSE, glm::value_ptr(pass.proj));
    glUniform3fv(sh.uniform("uCameraPos", variant), 1, glm::value_ptr(pass.eye));
    glUniform3fv(sh.uniform("uLightDir", variant), 1, glm::value_ptr(light.direction));
    glUniform3fv(sh.uniform("uLightColour", variant), 1, glm::value_ptr(light.colour));
    glUniform3fv(sh.uniform("uAmbient", variant), 1, glm::value_ptr(light.ambient));
    glUniform3fv(sh.uniform("uKeyPos", variant), 1, glm::value_ptr(light.keyPos));
    glUniform3fv(sh.uniform("uKeyDir", variant), 1, glm::value_ptr(light.keyDir));
    glUniform3fv(sh.uniform("uKeyColour", variant), 1, glm::value_ptr(light.keyColour));
    glUniform3fv(sh.uniform("uKeyFalloff", variant), 1, glm::value_ptr(light.keyFalloff));
    glUniform1i(sh.uniform("uKeyShadows", variant), light.keyShadows ? 1 : 0);
    if (sh.uniform("uShadowMap", variant) < 0) return;
    glUniformMatrix4fv(sh.uniform("uShadowMatrix", variant), 1, GL_FALSE,
                       glm::value_ptr(light.worldToShadowMap));
    glUniform2f(sh.uniform("uShadowTexel", variant), light.shadowTexel, light.shadowTexel);
    glUniform1i(sh.uniform("uShadowMap", variant), kShadowUnit);
    // Unit 7 always holds a depth texture for the shadow sampler, a map or not.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, light.keyShadows ? impl_->shadow.texture() : shadowFallback());
    glActiveTexture(GL_TEXTURE0);
}

// The key light, added over the opaque items it can reach, each drawn again only inside the
// screen rectangle where the item and the light's cone overlap: most of the lane costs nothing.
void Renderer::drawKeyLightPass(const std::vector<DrawItem>& opaque, CameraPass& pass) {
    const LightState& light = pass.light;
    if (!light.hasKey || graphicsSettings(engine_).pixelLightCount <= 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : opaque) {
        if (!item.material->shader()->hasVariant(ShaderVariant::KeyLightPass)) continue;
        const Bounds bounds = item.renderer->worldBounds();
        if (!inKeyCone(bounds, light)) continue;
        const Bounds reached = overlap(bounds, light.keyBounds);
        if (isEmpty(reached)) continue;
        const glm::ivec4 r = screenRect(reached, pass);
        if (r.z <= 0 || r.w <= 0) continue;
        glScissor(r.x, r.y, r.z, r.w);
        drawItem(item, pass, ShaderVariant::KeyLightPass);
    }
    const glm::ivec4& v = pass.viewport;
    glScissor(v.x, v.y, v.z, v.w);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Whether a box's bounding sphere meets the key light's cone (and lies within its reach).
bool Renderer::inKeyCone(const Bounds& b, const LightState& light) {
    const Vec3 centre = b.centre();
    const float radius = glm::length(b.size()) * 0.5f;
    const Vec3 d = centre - light.keyPos;
    const float dist = glm::length(d);
    if (dist <= radius) return true;
    if ((dist - radius) * (dist - radius) * light.keyFalloff.x >= 1) return false; // past its reach
    const float edge = std::acos(std::clamp(light.keyFalloff.y, -1.0f, 1.0f));
    const float off = std::acos(std::clamp(glm::dot(d / dist, light.keyDir), -1.0f, 1.0f));
    return off - std::asin(std::min(1.0f, radius / dist)) <= edge;
}

// The pixels of the viewport that a world box can cover (all of it when the box reaches behind
// the camera).
glm::ivec4 Renderer::screenRect(const Bounds& b, const CameraPass& pass) {
    const glm::ivec4& v = pass.viewport;
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        Vec4 p = pass.viewProj * Vec4(c, 1);
        if (p.w <= 1e-4f) return v;
        Vec2 ndc = Vec2(p) / p.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    lo = glm::clamp(lo, Vec2(-1), Vec2(1));
    hi = glm::clamp(hi, Vec2(-1), Vec2(1));
    const int x0 = v.x + int(std::floor((lo.x * 0.5f + 0.5f) * float(v.z))) - 1;
    const int y0 = v.y + int(std::floor((lo.y * 0.5f + 0.5f) * float(v.w))) - 1;
    const int x1 = v.x + int(std::ceil((hi.x * 0.5f + 0.5f) * float(v.z))) + 1;
    const int y1 = v.y + int(std::ceil((hi.y * 0.5f + 0.5f) * float(v.w))) + 1;
    const int cx0 = std::max(x0, v.x), cy0 = std::max(y0, v.y);
    return {cx0, cy0, std::min(x1, v.x + v.z) - cx0, std::min(y1, v.y + v.w) - cy0};
}

// Samplers take units in declaration order; an unset one shows white (main) or black.
void Renderer::bindMaterialTextures(const Material& mat, const Shader& sh) {
    const auto& samplers = sh.textureProperties();
    for (size_t i = 0; i < samplers.size(); ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        unsigned handle = 0;
        auto it = mat.textures().find(samplers[i]);
        if (it != mat.textures().end()) {
            if (it->second.texture)
                handle = it->second.texture->glHandle();
            else if (isAlive(it->second.renderTexture))
                handle = it->second.renderTexture->colourHandle();
        }
        if (!handle)
            handle = samplers[i] == Material::kMainTex ? white_->glHandle() : impl_->black->glHandle();
        glBindTexture(GL_TEXTURE_2D, handle);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Particles: quads facing the camera, sorted back to front within each effect.
void Renderer::drawParticles(const CameraPass& pass) {
    Impl& m = *impl_;
    Mat4 camToWorld = glm::inverse(pass.view);
    Vec3 right = glm::normalize(Vec3(camToWorld[0])), up = glm::normalize(Vec3(camToWorld[1]));
    for (ParticleEffect* fx : pass.world.particles) {
        if (!fx->isActiveAndEnabled() || fx->particleCount() == 0) continue;
        if (!(uint32_t(pass.camera.cullingMask) & (1u << fx->node().layer()))) continue;
        Material& mat = fx->material && fx->material->shader() ? *fx->material : *m.particleMaterial;
        Shader& sh = *mat.shader();
        unsigned prog = sh.program();
        if (!prog) continue;
        buildParticleQuads(*fx, pass.eye, right, up);
        glUseProgram(prog);
        glUniformMatrix4fv(sh.uniform("uView"), 1, GL_FALSE, glm::value_ptr(pass.view));
        glUniformMatrix4fv(sh.uniform("uProj"), 1, GL_FALSE, glm::value_ptr(pass.proj));
        glUniform4fv(sh.uniform("_Color"), 1, glm::value_ptr(mat.colour()));
        auto tex = mat.mainTexture();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex->glHandle() : m.disc->glHandle());
        applyBlend(mat);
        glDisable(GL_CULL_FACE);
        uploadDynamic(m.particleVerts.data(), m.particleVerts.size() * sizeof(float), m.particleIdx,
                      {{3, 0}, {2, 3}, {4, 5}}, 9);
        glDrawElements(GL_TRIANGLES, GLsizei(m.particleIdx.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        ++stats_.drawCalls;
    }
}

void Renderer::buildParticleQuads(const ParticleEffect& fx, Vec3 eye, Vec3 right, Vec3 up) {
    Impl& m = *impl_;
    std::vector<const Particle*> order;
    for (const Particle& p : fx.particles())
        order.push_back(&p);
    std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        return glm::dot(a->position - eye, a->position - eye) >
               glm::dot(b->position - eye, b->position - eye);
    });
    m.particleVerts.clear();
    m.particleIdx.clear();
    for (const Particle* p : order) {
        float h = fx.sizeAt(*p) * 0.5f;
        Vec4 c = fx.colourAt(*p);
        uint32_t base = uint32_t(m.particleVerts.size() / 9);
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& k : corners) {
            Vec3 pos = p->position + (right * k.x + up * k.y) * h;
            m.particleVerts.insert(m.particleVerts.end(), {pos.x, pos.y, pos.z, k.x * 0.5f + 0.5f,
                                                           k.y * 0.5f + 0.5f, c.r, c.g, c.b, c.a});
        }
        m.particleIdx.insert(m.particleIdx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Streams vertices of floats and their indices into the shared dynamic buffers and leaves them
// bound for drawing; each attribute is (component count, offset in floats), numbered from 0.
void Renderer::uploadDynamic(const void* verts, size_t vertexBytes, const std::vector<uint32_t>& idx,
                             std::initializer_list<std::pair<int, int>> attributes, int floatsPerVertex) {
    Impl& m = *impl_;
    glBindVertexArray(m.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), verts, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.dynIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STREAM_DRAW);
    const GLsizei stride = GLsizei(floatsPerVertex * sizeof(float));
    GLuint index = 0;
    for (auto [count, offset] : attributes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(uintptr_t(offset) * sizeof(float)));
    }
}

// Leaves the state the next camera and the interface expect.
void Renderer::endPass() {
    Impl& m = *impl_;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo);
    glViewport(0, 0, m.screenW, m.screenH);
}

void Renderer::drawUi(const UiDrawList& list) {
    if (!live()) return;
    Impl& m = *impl_;
    if (list.commands.empty() || list.indices.empty()) return;
    unsigned prog = m.ui->program();
    if (!prog) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
    glViewport(0, 0, m.screenW, m.screenH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(prog);
    glUniform2f(m.ui->uniform("uScreenSize"), float(m.screenW), float(m.screenH));
    static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UiVertex is position, uv and colour floats");
    uploadDynamic(list.vertices.data(), list.vertices.size() * sizeof(UiVertex), list.indices,
                  {{2, 0}, {2, 2}, {4, 4}}, 8);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawCommand& c : list.commands) {
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size()) continue;
        if (c.clip.z >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.clip.x, c.clip.y, std::max(0, c.clip.z), std::max(0, c.clip.w));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture->glHandle() : white_->glHandle());
        glUniform1i(m.ui->uniform("uAlphaTexture"), c.alphaTexture && c.texture ? 1 : 0);
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace pv
