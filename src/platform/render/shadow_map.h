// ShadowMap: the depth of the shadow casters as the key (spot) light sees them, in a depth
// texture that lit shaders compare against with filtering (sampler2DShadow). The map is drawn
// again only when something in it moved by more than a hair (standing pins tremble a little in
// the physics): while the pins stand and the ball is away, a frame costs nothing here.
#pragma once

#include "platform/base/math.h"

#include <vector>

namespace pv {

class Light;
class Mesh;
class MeshRenderer;
class Shader;

// One caster as the renderer chose it for the light (its detail level included).
struct ShadowCaster {
    const MeshRenderer* renderer;
    Mesh* mesh;
};

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // The light's view and projection (GL conventions, depth -1..1).
    static Mat4 lightView(const Light& light);
    static Mat4 lightProjection(const Light& light);

    // Draws the casters into the map unless the same casters stood in the same places for the
    // last draw. Leaves the framebuffer binding and viewport changed. False when the map cannot
    // be made (no depth textures), which lights without shadows.
    bool update(const Light& light, const std::vector<ShadowCaster>& casters, Shader& depthShader);

    // World to map coordinates (xy 0..1, z the depth 0..1), for the last update.
    const Mat4& worldToMap() const { return worldToMap_; }
    unsigned texture() const { return texture_; }
    // Draws of the map so far (the caching is tested through it).
    int drawCount() const { return drawCount_; }

private:
    bool ensure(int resolution);
    void release();

    unsigned texture_ = 0, fbo_ = 0;
    int resolution_ = 0;
    uint32_t glGeneration_ = 0;
    struct Drawn {
        const MeshRenderer* renderer;
        const Mesh* mesh;
        Mat4 world;
    };
    bool sameAsLastDraw(const Mat4& viewProj, const std::vector<ShadowCaster>& casters) const;
    std::vector<Drawn> drawn_;
    Mat4 drawnViewProj_{0};
    Mat4 worldToMap_{1};
    int drawCount_ = 0;
};

} // namespace pv
