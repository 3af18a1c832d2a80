/*
 * Builds the texture, framebuffer and optional depth buffer lazily: both handle getters and the
 * pixel read-back go through ensure(), which returns at once while the objects belong to the
 * current context. The stored generation tells whether the GL names still mean anything, so after
 * a context change they are forgotten and made anew, with the earlier picture gone.
 */
#include "platform/render/render_texture.h"

#include "platform/core/log.h"
#include "platform/image/surface_rgba.h"
#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

namespace pv {

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, int depthBits) {
    std::shared_ptr<RenderTexture> t(new RenderTexture());
    // Sizes are clamped, so 0 by -5 gives a 1x1 texture. No GL call happens here, so no context is
    // needed yet.
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->depthBits_ = depthBits;
    return t;
}

RenderTexture::~RenderTexture() {
    releaseGl();
}

void RenderTexture::releaseGl() {
    // Names from a lost context are only zeroed: in a newer context the same numbers could belong
    // to other objects.
    if (fbo_ && gl::alive(glGeneration_)) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colour_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = colour_ = depth_ = 0;
}

void RenderTexture::destroy() {
    releaseGl();
    // Makes ensure() refuse from now on; releaseGl() alone would let the next use build the
    // objects again.
    alive_ = false;
}

bool RenderTexture::ensure() {
    if (!alive_ || !gl::hasContext()) return false;
    if (fbo_ && gl::alive(glGeneration_)) return true;
    fbo_ = colour_ = depth_ = 0;
    glGeneration_ = gl::generation();
    // Restored below, because a material's first use of this texture can come while a camera is
    // drawing into another framebuffer.
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        // A request for 32 bits gets 24; 0 or less skips the depth buffer.
        GLenum format = depthBits_ <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
        glRenderbufferStorage(GL_RENDERBUFFER, format, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("render texture '", name_, "' ", width_, "x", height_, ": framebuffer incomplete (", status, ")");
        // Zeroes the names, so a later call tries again.
        releaseGl();
        return false;
    }
    return true;
}

unsigned RenderTexture::framebuffer() {
    return ensure() ? fbo_ : 0;
}
unsigned RenderTexture::colourHandle() {
    return ensure() ? colour_ : 0;
}

std::vector<uint8_t> RenderTexture::readPixels() {
    std::vector<uint8_t> out;
    if (!ensure()) return out;
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Widening first keeps the product out of int; 256x128 takes 131072 bytes.
    out.resize(size_t(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    flipRows(out, width_, height_); // GL's rows run bottom-up
    return out;
}

} // namespace pv
