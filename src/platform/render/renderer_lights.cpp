// The renderer's lights: the main and the key light of a scene, the key light's shadow map and
// its pass over the opaque items it reaches.
#include "platform/render/renderer_parts.h"

namespace pv {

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
    }
    return light;
}

// The box around the light's cone: its tip and the four corners of the square at its reach.
Bounds Renderer::coneBounds(const Light& key) {
    const Mat4 toWorld = glm::inverse(ShadowMap::lightProjection(key) * ShadowMap::lightView(key));
    Bounds b{key.node().position(), key.node().position()};
    for (int i = 0; i < 4; ++i) {
        Vec4 c = toWorld * Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, 1.0f, 1.0f);
        b.include(Vec3(c) / c.w);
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

// The part of a box the key light can light: empty when the box and its cone do not meet.
Bounds Renderer::keyLitPart(const Bounds& b, const LightState& light) {
    Bounds reached = overlap(b, light.keyBounds);
    if (!isEmpty(reached) && !inKeyCone(reached, light)) reached.min = reached.max + Vec3(1);
    return reached;
}

// Small items wholly inside the key light's reach (the pins) take the key light in their own
// draw: drawing them again costs the software renderer more than the light's few extra lookups.
void Renderer::takeKeyLightInDraw(std::vector<DrawItem>& opaque, const LightState& light) {
    if (!light.hasKey) return;
    for (DrawItem& item : opaque)
        item.keyLightInDraw =
            item.material->shader()->hasVariant(item.staticLit ? ShaderVariant::StaticWithKeyLight
                                                               : ShaderVariant::WithKeyLight) &&
            contains(light.keyBounds, item.bounds) && inKeyCone(item.bounds, light);
}

// The key light, added over the opaque items it can reach that did not take it in their own
// draw, each drawn again only inside the screen rectangle where the items and the light's cone
// overlap: most of the lane costs nothing.
void Renderer::drawKeyLightPass(const std::vector<DrawItem>& opaque, CameraPass& pass) {
    const LightState& light = pass.light;
    if (!light.hasKey || graphicsSettings(engine_).pixelLightCount <= 0) return;
    std::vector<const DrawItem*> lit;
    Bounds reach{Vec3(1e9f), Vec3(-1e9f)};
    for (const DrawItem& item : opaque) {
        if (item.keyLightInDraw || !item.material->shader()->hasVariant(ShaderVariant::KeyLightPass))
            continue;
        const Bounds reached = keyLitPart(item.bounds, light);
        if (isEmpty(reached)) continue;
        reach.include(reached);
        lit.push_back(&item);
    }
    if (lit.empty()) return;
    // One rectangle for the whole pass, and the items material by material: the software
    // renderer pays for every change of state between two draws.
    const glm::ivec4 r = screenRect(reach, pass);
    if (r.z <= 0 || r.w <= 0) return;
    std::stable_sort(lit.begin(), lit.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->material < b->material; });
    glScissor(r.x, r.y, r.z, r.w);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : lit)
        drawItem(*item, pass, ShaderVariant::KeyLightPass);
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
        Vec4 p = pass.viewProj * Vec4(corner(b, i), 1);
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

} // namespace pv
