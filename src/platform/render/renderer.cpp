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
#include "platform/render/particle_effect.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_world.h"
#include "platform/render/shader.h"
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

struct Renderer::LightState {
    Vec3 direction{0, -1, 0};
    Vec3 colour{0};
    Vec3 ambient{0.25f};
};

struct Renderer::DrawItem {
    MeshRenderer* renderer;
    size_t subMesh;
    Material* material;
    float distance;
};

struct Renderer::Impl {
    std::shared_ptr<Shader> standard, skybox, particle, ui;
    std::shared_ptr<Material> particleMaterial;
    std::shared_ptr<Texture> black, disc;
    unsigned screenFbo = 0;
    int screenW = 1, screenH = 1;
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
                              std::pair{"particle", &m.particle}, std::pair{"ui", &m.ui}}) {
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

    for (Shader* s : {m.standard.get(), m.skybox.get(), m.particle.get(), m.ui.get()}) {
        if (s->program()) continue;
        auto c = s->compile();
        return makeError(c ? s->label() + ": cannot build the program" : c.error());
    }
    glGenVertexArrays(1, &m.emptyVao);
    glGenVertexArrays(1, &m.dynVao);
    glGenBuffers(1, &m.dynVbo);
    glGenBuffers(1, &m.dynIbo);
    glGeneration_ = gl::generation();
    return {};
}

void Renderer::setScreenTarget(unsigned framebuffer, int width, int height) {
    impl_->screenFbo = framebuffer;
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
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
    glViewport(0, 0, m.screenW, m.screenH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Whatever no camera covers stays black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (RenderWorld* world = scene.findSystem<RenderWorld>()) {
        std::vector<Camera*> cams = world->cameras;
        std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        for (Camera* c : cams)
            if (c->isActiveAndEnabled() && !c->isDestroyed()) renderCamera(*c);
    }
}

namespace {

void applyBlendAndCull(const Material& mat, bool invert) {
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

} // namespace

// What one camera's draw needs from step to step.
struct Renderer::CameraPass {
    Camera& camera;
    RenderWorld& world;
    Mat4 view, proj, viewProj;
    Vec3 eye;
    LightState light;
};

void Renderer::renderCamera(Camera& cam) {
    if (!live()) return;
    if (cam.targetTexture && !cam.targetTexture->isAlive()) return;
    ++stats_.cameras;
    RenderWorld& world = cam.scene().system<RenderWorld>();
    Camera* previous = world.currentCamera;
    world.currentCamera = &cam;
    const Mat4 view = cam.worldToCameraMatrix(), proj = cam.projectionMatrix();
    CameraPass pass{cam, world, view, proj, proj * view, Vec3(glm::inverse(view)[3]), {}};

    std::vector<MeshRenderer*> visible = cullRenderers(pass);
    // The behaviours may draw other cameras, which set and reset the current camera.
    prepareRenderers(visible, cam);
    world.currentCamera = &cam;
    if (bindTarget(cam)) {
        clearTarget(cam);
        drawSky(pass);
        pass.light = sceneLight(world);
        drawRenderers(visible, pass);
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

bool Renderer::bindTarget(Camera& cam) {
    Impl& m = *impl_;
    unsigned fbo = m.screenFbo;
    Vec2 size(float(m.screenW), float(m.screenH));
    if (cam.targetTexture) {
        fbo = cam.targetTexture->framebuffer();
        size = Vec2(float(cam.targetTexture->width()), float(cam.targetTexture->height()));
        if (!fbo) return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    int vx = int(cam.rect.x * size.x), vy = int(cam.rect.y * size.y);
    int vw = std::max(1, int(cam.rect.z * size.x)), vh = std::max(1, int(cam.rect.w * size.y));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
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

// The camera's own sky box, else the scene's first.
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
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(impl_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// The first active light, else darkness with the scene's ambient.
Renderer::LightState Renderer::sceneLight(const RenderWorld& world) {
    LightState light;
    light.ambient = Vec3(world.ambient);
    for (Light* l : world.lights) {
        if (!l->isActiveAndEnabled()) continue;
        light.direction = l->direction();
        light.colour = Vec3(l->colour) * l->intensity;
        light.ambient = Vec3(l->ambient);
        break;
    }
    return light;
}

// Opaque renderers in list order, then transparent ones by queue and back to front.
void Renderer::drawRenderers(const std::vector<MeshRenderer*>& visible, const CameraPass& pass) {
    std::vector<DrawItem> opaque, transparent;
    for (MeshRenderer* r : visible) {
        size_t subs = r->mesh->subMeshes().size();
        float dist = glm::length(r->worldBounds().centre() - pass.eye);
        for (size_t s = 0; s < subs; ++s) {
            Material* mat = r->sharedMaterials[std::min(s, r->sharedMaterials.size() - 1)].get();
            if (!mat || !mat->shader()) continue;
            (mat->queue() < 2500 ? opaque : transparent).push_back({r, s, mat, dist});
        }
    }
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->queue() != b.material->queue()) return a.material->queue() < b.material->queue();
        return a.distance > b.distance;
    });
    for (const DrawItem& d : opaque)
        drawItem(d, pass);
    for (const DrawItem& d : transparent)
        drawItem(d, pass);
}

void Renderer::drawItem(const DrawItem& item, const CameraPass& pass) {
    Material& mat = *item.material;
    Shader& sh = *mat.shader();
    unsigned prog = sh.program();
    if (!prog) return;
    glUseProgram(prog);
    const Mat4& model = item.renderer->node().localToWorld();
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    const LightState& light = pass.light;
    GraphicsSettings& gfx = graphicsSettings(engine_);
    glUniformMatrix4fv(sh.uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(sh.uniform("uView"), 1, GL_FALSE, glm::value_ptr(pass.view));
    glUniformMatrix4fv(sh.uniform("uProj"), 1, GL_FALSE, glm::value_ptr(pass.proj));
    glUniformMatrix3fv(sh.uniform("uNormalMat"), 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform3fv(sh.uniform("uCameraPos"), 1, glm::value_ptr(pass.eye));
    glUniform3fv(sh.uniform("uLightDir"), 1, glm::value_ptr(light.direction));
    glUniform3fv(sh.uniform("uLightColour"), 1, glm::value_ptr(light.colour));
    glUniform3fv(sh.uniform("uAmbient"), 1, glm::value_ptr(light.ambient));
    glUniform1i(sh.uniform("uPerPixel"), gfx.pixelLightCount > 0 ? 1 : 0);
    glUniform4fv(sh.uniform("_Color"), 1, glm::value_ptr(mat.colour()));
    Vec4 st(mat.mainTextureScale(), mat.mainTextureOffset());
    glUniform4fv(sh.uniform("_MainTex_ST"), 1, glm::value_ptr(st));
    // Every declared property gets the material's value or zero, never a stale one.
    for (const std::string& f : sh.floatProperties())
        glUniform1f(sh.uniform(f), mat.getFloat(f));
    for (const std::string& v : sh.vectorProperties())
        if (v != "_Color" && v != "_MainTex_ST")
            glUniform4fv(sh.uniform(v), 1, glm::value_ptr(mat.getVector(v)));
    bindMaterialTextures(mat, sh);
    applyBlendAndCull(mat, gfx.invertCulling);
    item.renderer->mesh->draw(item.subMesh);
    ++stats_.drawCalls;
    stats_.triangles += int(item.renderer->mesh->subMeshes()[item.subMesh].indexCount / 3);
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
        applyBlendAndCull(mat, false);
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
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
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
