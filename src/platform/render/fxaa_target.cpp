#include "platform/render/fxaa_target.h"

#include "platform/core/log.h"
#include "platform/render/gl_context.h"
#include "platform/render/shader.h"

#include <epoxy/gl.h>

namespace pv {

FxaaTarget::~FxaaTarget() {
    release();
}

void FxaaTarget::release() {
    if (fbo_ && gl::alive(glGeneration_)) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

unsigned FxaaTarget::prepare(int width, int height) {
    if (fbo_ && gl::alive(glGeneration_) && width == width_ && height == height_) return fbo_;
    release();
    glGeneration_ = gl::generation();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("edge smoothing at ", width, "x", height, ": framebuffer incomplete (", status,
            "); drawing without");
        release();
        return 0;
    }
    width_ = width;
    height_ = height;
    return fbo_;
}

void FxaaTarget::apply(unsigned dst, Shader& shader, unsigned emptyVao) {
    if (!fbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, dst);
    glViewport(0, 0, width_, height_);
    const unsigned prog = shader.program();
    if (!prog) return;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(prog);
    glUniform1i(shader.uniform("uColour"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace pv
