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
    light.keyCorners = coneCorners(*key);
    if (key->shadows && graphicsSettings(engine_).shadows && updateShadowMap(world, *key)) {
        light.keyShadows = true;
        light.worldToShadowMap = impl_->shadow.worldToMap();
        light.shadowTexel = 1.0f / float(impl_->shadow.resolution());
    }
    return light;
}

// The four corners of the square at the light's reach, wound round: with its tip, the pyramid
// that holds the cone.
std::array<Vec3, 4> Renderer::coneCorners(const Light& key) {
    const Mat4 toWorld = glm::inverse(ShadowMap::lightProjection(key) * ShadowMap::lightView(key));
    std::array<Vec3, 4> corners;
    const Vec2 square[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec4 c = toWorld * Vec4(square[i], 1.0f, 1.0f);
        corners[size_t(i)] = Vec3(c) / c.w;
    }
    return corners;
}

// The box around the light's cone: its tip and the four corners of the square at its reach.
Bounds Renderer::coneBounds(const Light& key) {
    Bounds b{key.node().position(), key.node().position()};
    for (const Vec3& c : coneCorners(key))
        b.include(c);
    return b;
}

namespace {

using Polygon = std::vector<Vec3>;

// Points this close outside a plane count as on it: a flat box is a box too.
constexpr float kOnPlane = 1e-4f;

// The part of a convex polygon on the inner side of a plane (n.p + w >= 0, n of unit length).
Polygon clip(const Polygon& poly, const Vec4& plane) {
    Polygon out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3& a = poly[i];
        const Vec3& b = poly[(i + 1) % poly.size()];
        const float da = glm::dot(Vec3(plane), a) + plane.w, db = glm::dot(Vec3(plane), b) + plane.w;
        if (da >= -kOnPlane) out.push_back(a);
        if ((da >= -kOnPlane) != (db >= -kOnPlane)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// The plane through a, b, c facing the point inside.
Vec4 inwardPlane(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-12f) return Vec4(0, 0, 0, 1); // degenerate: cuts nothing
    n /= len;
    if (glm::dot(n, inside - a) < 0) n = -n;
    return Vec4(n, -glm::dot(n, a));
}

// The corners of what is left of each face inside every plane.
void clippedCorners(const std::vector<Polygon>& faces, const std::vector<Vec4>& planes,
                    std::vector<Vec3>& out) {
    for (Polygon p : faces) {
        for (const Vec4& plane : planes)
            if (!p.empty()) p = clip(p, plane);
        out.insert(out.end(), p.begin(), p.end());
    }
}

} // namespace

// The corners of the part of a box inside the key light's pyramid (which holds its cone and
// reach): the box's faces cut by the pyramid and the pyramid's faces cut by the box. None when
// they do not meet.
std::vector<Vec3> Renderer::keyLitCorners(const Bounds& b, const LightState& light) {
    const Vec3 tip = light.keyPos;
    const std::array<Vec3, 4>& far = light.keyCorners;
    const Vec3 inside = (tip + far[0] + far[1] + far[2] + far[3]) * 0.2f;
    std::vector<Vec4> pyramid{inwardPlane(far[0], far[1], far[2], inside)};
    std::vector<Polygon> pyramidFaces{{far[0], far[1], far[2], far[3]}};
    for (size_t i = 0; i < 4; ++i) {
        pyramid.push_back(inwardPlane(tip, far[i], far[(i + 1) % 4], inside));
        pyramidFaces.push_back({tip, far[i], far[(i + 1) % 4]});
    }
    std::vector<Vec4> box;
    std::vector<Polygon> boxFaces;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            Vec4 plane(0);
            plane[axis] = side ? -1.0f : 1.0f;
            plane.w = side ? b.max[axis] : -b.min[axis];
            box.push_back(plane);
            const int s = side ? (1 << axis) : 0;
            boxFaces.push_back({corner(b, s), corner(b, s | u), corner(b, s | u | v), corner(b, s | v)});
        }
    }
    std::vector<Vec3> corners;
    clippedCorners(boxFaces, pyramid, corners);
    clippedCorners(pyramidFaces, box, corners);
    return corners;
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

// The screen rectangle where the key light reaches the opaque items that do not take it in their
// whole draw (empty when none): one rectangle, so most of the lane costs nothing. Those items are
// marked reached; the ones whose shader can take the light in their own draw take it there
// inside the rectangle, which shades each pixel once instead of drawing it again in a pass.
glm::ivec4 Renderer::keyLightRect(std::vector<DrawItem>& opaque, const CameraPass& pass) const {
    const LightState& light = pass.light;
    if (!light.hasKey || graphicsSettings(engine_).pixelLightCount <= 0) return glm::ivec4(0);
    std::vector<Vec3> reach;
    for (DrawItem& item : opaque) {
        if (item.keyLightInDraw || !item.material->shader()->hasVariant(ShaderVariant::KeyLightPass))
            continue;
        if (isEmpty(keyLitPart(item.bounds, light))) continue;
        const std::vector<Vec3> corners = keyLitCorners(item.bounds, light);
        if (corners.empty()) continue;
        reach.insert(reach.end(), corners.begin(), corners.end());
        item.keyLightReached = true;
    }
    if (reach.empty()) return glm::ivec4(0);
    const glm::ivec4 r = screenRect(reach, pass);
    if (r.z <= 0 || r.w <= 0) return glm::ivec4(0);
    for (DrawItem& item : opaque)
        item.keyLightInRect = item.keyLightReached && item.material->shader()->hasVariant(
                                                          item.staticLit ? ShaderVariant::StaticWithKeyLight
                                                                         : ShaderVariant::WithKeyLight);
    return r;
}

// An item drawn with the key light inside the rectangle and without it in the bands around it
// (below, above, left, right), each band only where the item can cover it.
void Renderer::drawSplitAtKeyRect(const DrawItem& item, CameraPass& pass, const glm::ivec4& r) {
    const glm::ivec4& v = pass.viewport;
    const glm::ivec4 own = screenRect(item.bounds, pass);
    auto meets = [&](const glm::ivec4& b) {
        return b.z > 0 && b.w > 0 && b.x < own.x + own.z && own.x < b.x + b.z && b.y < own.y + own.w &&
               own.y < b.y + b.w;
    };
    if (meets(r)) {
        glScissor(r.x, r.y, r.z, r.w);
        drawItem(item, pass,
                 item.staticLit ? ShaderVariant::StaticWithKeyLight : ShaderVariant::WithKeyLight);
    }
    const ShaderVariant plain = item.staticLit ? ShaderVariant::StaticLit : ShaderVariant::Base;
    const glm::ivec4 bands[] = {{v.x, v.y, v.z, r.y - v.y},
                                {v.x, r.y + r.w, v.z, v.y + v.w - (r.y + r.w)},
                                {v.x, r.y, r.x - v.x, r.w},
                                {r.x + r.z, r.y, v.x + v.z - (r.x + r.z), r.w}};
    for (const glm::ivec4& b : bands) {
        if (!meets(b)) continue;
        glScissor(b.x, b.y, b.z, b.w);
        drawItem(item, pass, plain);
    }
    glScissor(v.x, v.y, v.z, v.w);
}

// The key light, added over the reached items that cannot take it in their own draw, drawn
// again only inside the rectangle of its reach.
void Renderer::drawKeyLightPass(const std::vector<DrawItem>& opaque, CameraPass& pass, const glm::ivec4& r) {
    std::vector<const DrawItem*> lit;
    for (const DrawItem& item : opaque)
        if (item.keyLightReached && !item.keyLightInRect) lit.push_back(&item);
    if (lit.empty() || r.z <= 0 || r.w <= 0) return;
    // The items material by material: the software renderer pays for every change of state
    // between two draws.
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
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(corner(b, i));
    return screenRect(corners, pass);
}

// The pixels of the viewport that the convex hull of world points can cover.
glm::ivec4 Renderer::screenRect(const std::vector<Vec3>& points, const CameraPass& pass) {
    const glm::ivec4& v = pass.viewport;
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec3& c : points) {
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
