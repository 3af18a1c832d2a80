#include "platform/render/overlay_region.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_world.h"
#include "platform/render/screen_tiles.h"

#include <algorithm>

namespace pv {

namespace {

// Pixels added around what is marked: the rasteriser's rounding, and a blurred disc's edge.
constexpr float kMargin = 2;

// One camera's projection onto its viewport; points are grown into a pixel box.
struct Projection {
    Mat4 viewProj;
    Vec4 viewport; // x, y, width, height in pixels
    Vec2 lo{1e30f}, hi{-1e30f};
    bool everything = false;

    void add(Vec3 world) {
        const Vec4 clip = viewProj * Vec4(world, 1);
        // At or behind the eye a point has no place on the screen: the whole viewport, to be safe.
        if (!(clip.w > 1e-5f)) {
            everything = true;
            return;
        }
        const Vec2 ndc = Vec2(clip) / clip.w;
        const Vec2 px = Vec2(viewport.x, viewport.y) + (ndc * 0.5f + 0.5f) * Vec2(viewport.z, viewport.w);
        lo = glm::min(lo, px);
        hi = glm::max(hi, px);
    }
    // Marks the box of the points added since the last call, and starts a new one.
    void mark(ScreenTiles& tiles) {
        if (everything) {
            tiles.mark(viewport.x, viewport.y, viewport.x + viewport.z, viewport.y + viewport.w);
        } else if (lo.x <= hi.x) {
            // Clipped to the viewport, as the scissor the camera draws with.
            tiles.mark(std::max(lo.x - kMargin, viewport.x), std::max(lo.y - kMargin, viewport.y),
                       std::min(hi.x + kMargin, viewport.x + viewport.z),
                       std::min(hi.y + kMargin, viewport.y + viewport.w));
        }
        lo = Vec2(1e30f);
        hi = Vec2(-1e30f);
        everything = false;
    }
};

bool seenBy(const Camera& cam, const Node& node) {
    return (uint32_t(cam.cullingMask) & (1u << node.layer())) != 0;
}

void markCamera(const Camera& cam, const RenderWorld& world, ScreenTiles& tiles) {
    const Vec2 size(float(tiles.width()), float(tiles.height()));
    // As the renderer sets its viewport.
    const float vx = float(int(cam.rect.x * size.x)), vy = float(int(cam.rect.y * size.y));
    const float vw = float(std::max(1, int(cam.rect.z * size.x))),
                vh = float(std::max(1, int(cam.rect.w * size.y)));
    if (cam.clearFlags == ClearFlags::Skybox || cam.clearFlags == ClearFlags::SolidColour) {
        tiles.mark(vx, vy, vx + vw, vy + vh);
        return;
    }
    const Mat4 view = cam.worldToCameraMatrix();
    Projection p{cam.projectionMatrix() * view, {vx, vy, vw, vh}};
    for (const MeshRenderer* r : world.renderers) {
        if (!r->isActiveAndEnabled() || !r->mesh || r->sharedMaterials.empty() || !seenBy(cam, r->node()))
            continue;
        const Bounds b = r->worldBounds();
        for (int i = 0; i < 8; ++i)
            p.add(corner(b, i));
        p.mark(tiles);
    }
    // Particles are quads facing the camera, as the renderer builds them.
    const Mat4 camToWorld = glm::inverse(view);
    const Vec3 right = glm::normalize(Vec3(camToWorld[0])), up = glm::normalize(Vec3(camToWorld[1]));
    for (const ParticleEffect* fx : world.particles) {
        if (!fx->isActiveAndEnabled() || fx->particleCount() == 0 || !seenBy(cam, fx->node())) continue;
        for (const Particle& q : fx->particles()) {
            const float h = fx->sizeAt(q) * 0.5f;
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    p.add(q.position + (right * sx + up * sy) * h);
            p.mark(tiles);
        }
    }
}

} // namespace

void markOverlayDrawing(Scene& scene, ScreenTiles& tiles) {
    const RenderWorld* world = scene.findSystem<RenderWorld>();
    if (!world) return;
    for (const Camera* cam : world->cameras)
        if (cam->overlay && cam->isActiveAndEnabled() && !cam->isDestroyed() && !cam->targetTexture)
            markCamera(*cam, *world, tiles);
}

} // namespace pv
