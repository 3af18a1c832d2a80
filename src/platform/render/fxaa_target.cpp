/*
 * Holds an offscreen target for the scene and draws it, smoothed, into another framebuffer.
 * prepare() comes first and gives the framebuffer to draw into; apply() then samples that target's
 * colour. Without a target, apply() does nothing.
 */
#include "platform/render/fxaa_target.h"

#include "platform/core/log.h"
#include "platform/render/fullscreen_pass.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"

#include <epoxy/gl.h>

namespace pv {

void FxaaTarget::release() {
    target_.reset();
}

unsigned FxaaTarget::prepare(int width, int height) {
    // Remade only when the size changes, so frames of a steady size share one target.
    if (!target_ || target_->width() != width || target_->height() != height)
        target_ = RenderTexture::create(width, height, 24);
    const unsigned fbo = target_->framebuffer(); // made again in a new context
    if (!fbo) {
        log("edge smoothing at ", width, "x", height, ": no framebuffer; drawing without");
        // Without a target the next prepare() tries again.
        target_.reset();
    }
    return fbo;
}

void FxaaTarget::apply(unsigned dst, Shader& shader, unsigned emptyVao) {
    if (!target_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, dst);
    glViewport(0, 0, target_->width(), target_->height());
    const unsigned prog = shader.program();
    // Leaving before beginFullScreenPass() keeps the depth test and depth writes as they were.
    if (!prog) return;
    beginFullScreenPass();
    glUseProgram(prog);
    glUniform1i(shader.uniform("uColour"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_->colourHandle());
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace pv
