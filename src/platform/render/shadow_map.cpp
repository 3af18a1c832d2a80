#include "platform/render/shadow_map.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/gl_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace pv {

namespace {

// FNV-1a over raw bytes: the same casters in the same places give the same number.
void mix(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
}

} // namespace

ShadowMap::~ShadowMap() {
    release();
}

void ShadowMap::release() {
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
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 ShadowMap::lightProjection(const Light& light) {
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
    signature_ = 0;
    return true;
}

bool ShadowMap::update(const Light& light, const std::vector<ShadowCaster>& casters, Shader& depthShader) {
    const int resolution = std::clamp(light.shadowResolution, 64, 4096);
    if (!ensure(resolution)) return false;
    const Mat4 viewProj = lightProjection(light) * lightView(light);
    const Mat4 toMap = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    worldToMap_ = toMap * viewProj;

    uint64_t signature = 1469598103934665603ull;
    mix(signature, glm::value_ptr(viewProj), sizeof(Mat4));
    for (const ShadowCaster& c : casters) {
        mix(signature, &c.renderer, sizeof(c.renderer));
        mix(signature, &c.mesh, sizeof(c.mesh));
        mix(signature, glm::value_ptr(c.renderer->node().localToWorld()), sizeof(Mat4));
    }
    if (signature == signature_) return true;
    signature_ = signature;
    ++drawCount_;

    unsigned prog = depthShader.program();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, resolution, resolution);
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
            c.mesh->draw(s);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

} // namespace pv
