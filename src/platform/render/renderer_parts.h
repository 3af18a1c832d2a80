// The renderer's own parts, shared by its source files (renderer.cpp: the frame, cameras and
// draw items; renderer_lights.cpp: the lights, the shadow map and the key light's pass;
// renderer_2d.cpp: particles and the interface). Not for use outside the renderer.
#pragma once

#include "platform/render/renderer.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/fxaa_target.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_draw.h"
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

// True when the box lies wholly outside one side of the view volume.
inline bool outsideFrustum(const Bounds& b, const Mat4& viewProj) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Vec4 p = viewProj * Vec4(corner(b, i), 1);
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

// True when the box lies wholly on the back side of the world plane (normal, offset).
inline bool behindPlane(const Bounds& b, const Vec4& plane) {
    const Vec3 n(plane);
    // The corner furthest along the normal.
    const Vec3 far(n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z);
    return glm::dot(n, far) + plane.w < 0;
}

inline std::shared_ptr<Texture> softDisc() {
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

inline void applyBlend(const Material& mat) {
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

inline void applyCull(const Material& mat, bool invert) {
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
inline Bounds overlap(const Bounds& a, const Bounds& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}
inline bool isEmpty(const Bounds& b) {
    return b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z;
}
inline bool contains(const Bounds& outer, const Bounds& inner) {
    return glm::all(glm::lessThanEqual(outer.min, inner.min)) &&
           glm::all(glm::lessThanEqual(inner.max, outer.max));
}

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
};

struct Renderer::DrawItem {
    MeshRenderer* renderer;
    Mesh* mesh; // the detail level drawn
    size_t subMesh;
    Material* material;
    float distance;
    Bounds bounds; // world box of the part drawn
    // Lit by the key light in its own draw, not in the key light's pass.
    bool keyLightInDraw = false;
    // Never moves: lit per vertex but for the key light (ShaderVariant::StaticLit...).
    bool staticLit = false;

    // The variant drawn in the camera's pass (lit: Base while per-pixel lights are on, else
    // VertexLit).
    ShaderVariant variant(ShaderVariant lit) const {
        if (lit == ShaderVariant::VertexLit) return lit;
        if (staticLit) return keyLightInDraw ? ShaderVariant::StaticWithKeyLight : ShaderVariant::StaticLit;
        return keyLightInDraw ? ShaderVariant::WithKeyLight : ShaderVariant::Base;
    }
};

struct Renderer::DrawLists {
    std::vector<DrawItem> opaque, transparent;
};

// The key light's shadow map goes to this texture unit, after any material's.
constexpr int kShadowUnit = 7;

struct Renderer::Impl {
    std::shared_ptr<Shader> standard, skybox, particle, ui, shadowDepth;
    // The multisample resolve for 4 samples and for any other count, loaded when first used (a
    // run needs one of them). Once one fails to build, frames are drawn single-sampled.
    std::shared_ptr<Shader> resolve, resolve4;
    bool singleSampled = false;
    // The edge smoothing pass, loaded when first used; once it fails to build, frames go
    // unsmoothed.
    std::shared_ptr<Shader> fxaa;
    bool noFxaa = false;
    bool smoothedLastFrame = false;
    // Draws kept pictures of the screen back into it (an interface that did not change).
    std::shared_ptr<Shader> kept;
    bool noKept = false;
    std::shared_ptr<Material> particleMaterial;
    std::shared_ptr<Texture> black, disc;
    unsigned screenFbo = 0;
    int screenW = 1, screenH = 1;
    // What cameras without a target texture draw into: the screen, or its multisampled stand-in
    // while a frame is drawn.
    unsigned drawFbo = 0;
    MultisampleTarget msaa;
    FxaaTarget smoothing;
    ShadowMap shadow;
    std::vector<ShadowCaster> casters;
    unsigned noShadow = 0; // a 1 x 1 depth texture at the far plane: lit everywhere
    unsigned emptyVao = 0;
    unsigned dynVao = 0, dynVbo = 0, dynIbo = 0;
    std::vector<float> particleVerts;
    std::vector<uint32_t> particleIdx;
};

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

} // namespace pv
