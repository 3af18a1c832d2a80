// The forward draw pass over GL 3.3 / GL ES 3.0: the frame, the cameras, the sky and the draw
// items with their materials (lights: renderer_lights.cpp; particles and the interface:
// renderer_2d.cpp).
#include "platform/render/renderer_parts.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pv {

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
    // Decoded pictures are large and short-lived (the GL takes a copy). A fixed threshold keeps
    // every large block in its own mapping, given back when freed; glibc's moving threshold would
    // otherwise rise past a picture's size after the first one and keep the freed pixels of the
    // decoding threads resident in their heaps (some 18 MB of a game's run). Fixing it fixes the
    // trim threshold too: a heap keeps 4 MB of free top, or every frame would give back and fault
    // in again the blocks it frees and takes.
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
    return r;
}

Result<void> Renderer::reload() {
    if (!gl::hasContext()) return makeError("no GL context to draw with");
    Engine& engine = engine_;
    Renderer* r = this;
    Impl& m = *impl_;
    for (auto [name, slot] : {std::pair{"standard", &m.standard}, std::pair{"skybox", &m.skybox},
                              std::pair{"particle", &m.particle}, std::pair{"ui", &m.ui},
                              std::pair{"shadow_depth", &m.shadowDepth}}) {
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

// What every frame does first, drawn or kept: fresh counts, and pictures of what has just
// appeared decoding on the background threads meanwhile.
void Renderer::startFrame(Scene& scene) {
    stats_ = {};
    if (RenderWorld* world = scene.findSystem<RenderWorld>())
        for (MeshRenderer* r : world->renderers)
            r->requestTextures();
}

void Renderer::drawFrame(Scene& scene, bool hiddenByInterface) {
    if (!live()) {
        stats_ = {};
        return;
    }
    Impl& m = *impl_;
    startFrame(scene);
    // Asking for one sample lets the multisampled buffers go; a hidden scene draws nothing.
    unsigned multisampled =
        m.msaa.prepare(m.singleSampled ? 1 : graphicsSettings(engine_).msaaSamples, m.screenW, m.screenH);
    if (multisampled && !gl::isEs() && !resolveShader(m.msaa.samples())) {
        // Without its resolve program (logged) the samples would never reach the screen.
        m.singleSampled = true;
        multisampled = m.msaa.prepare(1, m.screenW, m.screenH);
    }
    // Without multisampling, edges are smoothed over the finished picture instead.
    unsigned smoothing = 0;
    if (!multisampled && graphicsSettings(engine_).fxaa && fxaaShader())
        smoothing = m.smoothing.prepare(m.screenW, m.screenH);
    else
        m.smoothing.release();
    m.smoothedLastFrame = smoothing && !hiddenByInterface;
    m.drawFbo = hiddenByInterface ? m.screenFbo
                : multisampled    ? multisampled
                : smoothing       ? smoothing
                                  : m.screenFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, m.drawFbo);
    glViewport(0, 0, m.screenW, m.screenH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Whatever no camera covers stays black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (hiddenByInterface) return;
    drawCameras(scene, false);
    if (multisampled) m.msaa.resolve(m.screenFbo, resolveShader(m.msaa.samples()), m.emptyVao);
    if (smoothing) m.smoothing.apply(m.screenFbo, *m.fxaa, m.emptyVao);
    m.drawFbo = m.screenFbo;
}

void Renderer::drawOverlays(Scene& scene) {
    if (live()) drawCameras(scene, true);
}

// Each linked program holds on to driver memory (about a megabyte on Mesa), so only the resolve
// the sample count uses is built. GL ES resolves by a blit and needs neither.
Shader* Renderer::resolveShader(int samples) {
    Impl& m = *impl_;
    if (gl::isEs()) return nullptr;
    std::shared_ptr<Shader>& slot = samples == 4 ? m.resolve4 : m.resolve;
    if (!slot) {
        auto s = loadResourceFor<Shader>(engine_, samples == 4 ? "resolve4" : "resolve");
        if (!s) log("multisampling: ", s.error());
        if (s) slot = *s;
    }
    return slot.get();
}

Shader* Renderer::fxaaShader() {
    Impl& m = *impl_;
    if (!m.fxaa && !m.noFxaa) {
        auto s = loadResourceFor<Shader>(engine_, "fxaa"); // built now: an error is known at once
        if (!s) log("edge smoothing: ", s.error());
        if (s) m.fxaa = *s;
        m.noFxaa = !m.fxaa;
    }
    return m.fxaa.get();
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

bool Renderer::smoothedEdges() const {
    return impl_->smoothedLastFrame;
}

int Renderer::shadowMapDraws() const {
    return impl_->shadow.drawCount();
}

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
        if (lit == ShaderVariant::Base) takeKeyLightInDraw(lists.opaque, pass.light);
        for (const DrawItem& d : lists.opaque)
            drawItem(d, pass, d.variant(lit));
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
        if (!r->isActiveAndEnabled() || !r->mesh || r->sharedMaterials.empty() || r == pass.camera.leftOut)
            continue;
        if (!(uint32_t(pass.camera.cullingMask) & (1u << r->node().layer()))) continue;
        const Bounds b = r->worldBounds();
        if (outsideFrustum(b, pass.viewProj)) continue;
        if (std::any_of(pass.camera.cullPlanes.begin(), pass.camera.cullPlanes.end(),
                        [&](const Vec4& p) { return behindPlane(b, p); }))
            continue;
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
    auto tex = mat.mainTexture();
    const ShaderVariant variant =
        tex && sh.hasVariant(ShaderVariant::Picture) ? ShaderVariant::Picture : ShaderVariant::Base;
    unsigned prog = sh.program(variant);
    if (!prog) return;
    glUseProgram(prog);
    Mat4 rotOnly = Mat4(glm::mat3(pass.view));
    glUniformMatrix4fv(sh.uniform("uInvViewProj", variant), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(pass.proj * rotOnly)));
    glUniform4fv(sh.uniform("_Color", variant), 1, glm::value_ptr(mat.colour()));
    for (const std::string& v : sh.vectorProperties())
        if (v != "_Color") glUniform4fv(sh.uniform(v, variant), 1, glm::value_ptr(mat.getVector(v)));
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
        const Bounds whole = r->worldBounds();
        float dist = glm::length(whole.centre() - pass.eye);
        const Mat4& model = r->node().localToWorld();
        const Mat4 toClip = pass.viewProj * model;
        for (size_t s = 0; s < subs; ++s) {
            Material* mat = r->sharedMaterials[std::min(s, r->sharedMaterials.size() - 1)].get();
            if (!mat || !mat->shader()) continue;
            // A part out of view is left out too (a mirror's clip plane drops those under it).
            if (subs > 1 && outsideFrustum(mesh->subMeshBounds(s), toClip)) continue;
            const Bounds part = subs > 1 ? toWorld(mesh->subMeshBounds(s), model) : whole;
            const bool staticLit = r->staticLighting && mat->shader()->hasVariant(ShaderVariant::StaticLit);
            (mat->queue() < 2500 ? lists.opaque : lists.transparent)
                .push_back({r, mesh, s, mat, dist, part, false, staticLit});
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
    drawMesh(*item.mesh, item.subMesh);
    ++stats_.drawCalls;
    stats_.triangles += int(item.mesh->subMeshes()[item.subMesh].indexCount / 3);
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
    glUniform1i(sh.uniform("uShadowMap", variant), kShadowUnit);
    // Unit 7 always holds a depth texture for the shadow sampler, a map or not.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, light.keyShadows ? impl_->shadow.texture() : shadowFallback());
    glActiveTexture(GL_TEXTURE0);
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

} // namespace pv
