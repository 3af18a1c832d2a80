// The renderer's part in frames that keep the interface's picture: a frame that starts over the
// last one, and kept pictures drawn back into rectangles of the screen.
#include "platform/render/fullscreen_pass.h"
#include "platform/render/renderer_parts.h"

namespace pv {

// Runs only the start of a frame. The smoothing flag is cleared by hand because it describes the
// last frame, and no camera picture is smoothed in this one.
void Renderer::beginKeptFrame(Scene& scene) {
    startFrame(scene);
    impl_->smoothedLastFrame = false;
}

unsigned Renderer::screenFramebuffer() const {
    return impl_->screenFbo;
}

bool Renderer::drawPicture(RenderTexture& picture, const std::vector<glm::ivec4>& rects, bool over) {
    if (!live()) return false;
    Impl& m = *impl_;
    // A failed load is remembered in noKept, so the file is not read and the error not logged
    // again on each call.
    if (!m.kept && !m.noKept) {
        auto s = loadResourceFor<Shader>(engine_, "kept_picture");
        if (!s) log("kept interface: ", s.error());
        if (s) m.kept = *s;
        m.noKept = !m.kept;
    }
    const unsigned prog = m.kept ? m.kept->program() : 0;
    const unsigned texture = picture.colourHandle();
    if (!prog || !texture) return false;
    // Nothing to draw counts as success, but only after the program and texture were found usable.
    if (rects.empty()) return true;
    std::vector<float> corners;
    std::vector<uint32_t> indices;
    corners.reserve(rects.size() * 8);
    indices.reserve(rects.size() * 6);
    for (const glm::ivec4& r : rects) {
        // Two floats a corner, eight a rectangle, so the second rectangle starts at vertex 4. A
        // rectangle of 10, 20, 30, 40 spans x 10 to 40 and y 20 to 60.
        const auto base = uint32_t(corners.size() / 2);
        const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.z), y1 = float(r.y + r.w);
        corners.insert(corners.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
    glViewport(0, 0, m.screenW, m.screenH);
    beginFullScreenPass();
    if (over) {
        glEnable(GL_BLEND);
        // The source factor is one because the colour is already multiplied by its coverage;
        // GL_SRC_ALPHA would darken half-covered edges a second time.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUseProgram(prog);
    glUniform2f(m.kept->uniform("uScreenSize"), float(m.screenW), float(m.screenH));
    glUniform1i(m.kept->uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadDynamic(corners.data(), corners.size() * sizeof(float), indices, {{2, 0}}, 2);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ++stats_.drawCalls;
    return true;
}

void Renderer::showPicture(RenderTexture& picture) {
    // Framebuffer 0 is GL's default one, so without this test the blit would read from there
    // instead of a picture.
    if (!live() || !picture.framebuffer()) return;
    Impl& m = *impl_;
    // A blit, not a draw: the software renderer copies the rows as they are.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.screenFbo);
    // The scissor test also cuts blits, so it has to be off by here. With equal sizes each pixel
    // lands on its own place.
    glBlitFramebuffer(0, 0, picture.width(), picture.height(), 0, 0, m.screenW, m.screenH,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
    ++stats_.drawCalls;
}

} // namespace pv
