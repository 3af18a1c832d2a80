/*
 * Lets a frame be drawn with several samples per pixel and then averaged into an ordinary
 * framebuffer. prepare() comes first and gives the framebuffer to draw into, remade when the size,
 * sample count or GL context changes; resolve() follows once drawing is done. Desktop GL averages
 * in a shader, GL ES by a blit, with resolveVia() as the way round when the direct blit is
 * refused. Failures end in release(), after which fbo_ is 0 and resolve() does nothing.
 */
#include "platform/render/multisample_target.h"

#include "platform/core/log.h"
#include "platform/render/fullscreen_pass.h"
#include "platform/render/gl_context.h"
#include "platform/render/shader.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace pv {

MultisampleTarget::~MultisampleTarget() {
    release();
}

void MultisampleTarget::release() {
    // Names from a lost context are only forgotten, not deleted, since the same numbers may belong
    // to other objects in the new one.
    if (fbo_ && gl::alive(glGeneration_)) {
        glDeleteFramebuffers(1, &fbo_);
        if (colourIsTexture_)
            glDeleteTextures(1, &colour_);
        else
            glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        if (plainFbo_) {
            glDeleteFramebuffers(1, &plainFbo_);
            glDeleteTextures(1, &plainColour_);
        }
    }
    // Zeroed in either case, so a second release() does nothing and prepare() sees that there is
    // nothing to reuse.
    fbo_ = colour_ = depth_ = plainFbo_ = plainColour_ = 0;
    samples_ = width_ = height_ = 0;
}

unsigned MultisampleTarget::prepare(int samples, int width, int height) {
    // Asked once per context: a query waits for the driver's thread to catch up.
    if (offeredGeneration_ != gl::generation()) {
        glGetIntegerv(GL_MAX_SAMPLES, &offered_);
        offeredGeneration_ = gl::generation();
    }
    samples = std::min(samples, int(offered_));
    if (samples < 2) {
        release();
        return 0;
    }
    // Reuse binds nothing, whereas a remake leaves the new framebuffer bound, so the caller should
    // bind the returned name itself.
    if (fbo_ && gl::alive(glGeneration_) && samples == samples_ && width == width_ && height == height_)
        return fbo_;
    // Has to come before colourIsTexture_ is set again, because release() reads the old value to
    // know which kind of object colour_ is.
    release();
    glGeneration_ = gl::generation();
    colourIsTexture_ = !gl::isEs();
    if (colourIsTexture_) {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colour_);
        // The last argument asks for fixed sample locations. The framebuffer needs them to be
        // complete, as this texture is paired with a depth renderbuffer.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, width, height, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    } else {
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    }
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (colourIsTexture_)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, colour_, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("multisampling ", samples, "x at ", width, "x", height, ": framebuffer incomplete (", status,
            "); drawing without");
        release();
        return 0;
    }
    // Stored only once the framebuffer is complete, so samples() stays 0 after a failure.
    samples_ = samples;
    width_ = width;
    height_ = height;
    // New buffers get a fresh try at the direct blit.
    needsPlain_ = false;
    return fbo_;
}

void MultisampleTarget::resolve(unsigned dst, Shader* resolveShader, unsigned emptyVao) {
    if (!fbo_) return;
    if (colourIsTexture_) {
        unsigned prog = resolveShader ? resolveShader->program() : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, dst);
        glViewport(0, 0, width_, height_);
        if (!prog) return; // logged by the shader
        beginFullScreenPass();
        glUseProgram(prog);
        glUniform1i(resolveShader->uniform("uSamples"), samples_);
        glUniform1i(resolveShader->uniform("uColour"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, colour_);
        // Three vertices are drawn without any vertex data, but a core profile still wants a
        // vertex array bound.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        // Leaves depth writing and testing on for whatever draws next.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    if (!needsPlain_) {
        // Drops an error left over from earlier calls, so that the check after the blit does not
        // blame the blit for it.
        glGetError();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // A resolve needs the same colour format on both sides; a window's may differ.
        needsPlain_ = glGetError() != GL_NO_ERROR;
    }
    // Runs in the same frame in which the direct blit failed, so that frame still gets its
    // picture. needsPlain_ then stays set, and later frames skip the direct try.
    if (needsPlain_ && !resolveVia(dst)) {
        log("multisampling: cannot resolve into the screen; drawing without");
        release();
    }
    // The blits bound separate framebuffers for reading and drawing; this sets both to dst.
    glBindFramebuffer(GL_FRAMEBUFFER, dst);
}

// Resolves in two steps: the first blit averages the samples into a texture of the same RGBA8
// format, the second copies single samples and may convert to dst's format.
bool MultisampleTarget::resolveVia(unsigned dst) {
    // Made on first need and kept until release(). A new size also goes through release(), so the
    // texture fits width_ and height_.
    if (!plainFbo_) {
        glGenTextures(1, &plainColour_);
        glBindTexture(GL_TEXTURE_2D, plainColour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &plainFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, plainFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, plainColour_, 0);
    }
    glGetError();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plainFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, plainFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return glGetError() == GL_NO_ERROR;
}

} // namespace pv
