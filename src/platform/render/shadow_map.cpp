/*
 * Draws depth from a spot light's view into a texture and remembers what was drawn. update first
 * has ensure keep or make the texture and framebuffer, then builds the matrices and asks
 * sameAsLastDraw whether the stored picture still holds; only on a mismatch does it record the new
 * casters in drawn_ and draw them. glGeneration_ ties the GL names to the context they were made
 * in, and update needs that context to be current.
 */
#include "platform/render/shadow_map.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_draw.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

namespace pv {

namespace {

// Moves below this (world units, and radians for the turning part) do not draw the map again:
// a few millimetres on a pin, far below a texel of the map.
constexpr float kStill = 1e-3f;

bool near(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > kStill) return false;
    return true;
}

} // namespace

ShadowMap::~ShadowMap() {
    release();
}

void ShadowMap::release() {
    // Names from a lost context are only forgotten: in a new context the same numbers may belong
    // to other objects, which a delete would destroy.
    if (texture_ && gl::alive(glGeneration_)) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &texture_);
    }
    texture_ = fbo_ = 0;
    resolution_ = 0;
}

Mat4 ShadowMap::lightView(const Light& light) {
    const Node& n = light.node();
    Mat4 pose = glm::translate(Mat4(1), n.position()) * glm::mat4_cast(n.rotation());
    // The light shines along its node's +Z while GL looks along -Z, hence the flip: a point 5
    // units ahead of the light lands at z = -5. The node's scale is left out of the pose.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 ShadowMap::lightProjection(const Light& light) {
    // The floor keeps the near plane above zero, and near is always a fiftieth of far: a range of
    // 10 gives 0.2 to 10. The angle stays clear of 0 and 180 degrees, where the projection breaks
    // down.
    const float range = std::max(light.range, 0.1f);
    return glm::perspective(glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f)), 1.0f, range * 0.02f,
                            range);
}

bool ShadowMap::ensure(int resolution) {
    if (texture_ && gl::alive(glGeneration_) && resolution_ == resolution) return true;
    release();
    glGeneration_ = gl::generation();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 16 bits: over a light's short reach that is depth enough, at half the memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Compared and filtered by the sampler: one lookup gives the lit share of four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes, meaning lit, when the point's depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("shadow map ", resolution, "x", resolution, ": framebuffer incomplete (", status,
            "); no shadows");
        release();
        return false;
    }
    resolution_ = resolution;
    drawn_.clear();
    return true;
}

bool ShadowMap::sameAsLastDraw(const Mat4& viewProj, const std::vector<ShadowCaster>& casters) const {
    if (drawnViewProj_ != viewProj || drawn_.size() != casters.size()) return false;
    for (size_t i = 0; i < casters.size(); ++i) {
        const Drawn& d = drawn_[i];
        if (d.renderer != casters[i].renderer || d.mesh != casters[i].mesh) return false;
        // The comparison is with the pose at the last draw, not the last frame, so slow drift adds
        // up: at 0.0004 units a frame along one axis, the third frame (0.0012) exceeds kStill and
        // draws again.
        if (!near(d.world, casters[i].renderer->node().localToWorld())) return false;
    }
    return true;
}

bool ShadowMap::update(const Light& light, const std::vector<ShadowCaster>& casters, Shader& depthShader) {
    const int resolution = std::clamp(light.shadowResolution, 64, 4096);
    if (!ensure(resolution)) return false;
    const Mat4 viewProj = lightProjection(light) * lightView(light);
    // Maps clip space -1..1 to 0..1 (-1 * 0.5 + 0.5 = 0, 1 * 0.5 + 0.5 = 1). It acts before the
    // perspective divide, so a reader of worldToMap_ still has to divide by w.
    const Mat4 toMap = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    worldToMap_ = toMap * viewProj;

    if (sameAsLastDraw(viewProj, casters)) return true;
    drawnViewProj_ = viewProj;
    drawn_.clear();
    for (const ShadowCaster& c : casters)
        drawn_.push_back({c.renderer, c.mesh, c.renderer->node().localToWorld()});
    ++drawCount_;

    unsigned prog = depthShader.program();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, resolution, resolution);
    // glClear obeys the scissor box and the depth mask, so both are set before it; otherwise old
    // depths could survive in the map.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!prog) return true; // logged by the shader: an empty map, everything lit
    // Both faces, pushed back a little by their slope, so lit faces do not shadow themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(prog);
    glUniformMatrix4fv(depthShader.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    const int model = depthShader.uniform("uModel");
    for (const ShadowCaster& c : casters) {
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(c.renderer->node().localToWorld()));
        for (size_t s = 0; s < c.mesh->subMeshes().size(); ++s)
            drawMesh(*c.mesh, s);
    }
    // The offset is global GL state and would shift the depths of later filled triangles.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

} // namespace pv
