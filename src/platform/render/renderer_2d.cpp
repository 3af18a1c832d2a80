// The renderer's flat parts: particle quads facing the camera and the interface's draw list.
#include "platform/render/renderer_parts.h"

#include <algorithm>

namespace pv {

// Particles: quads facing the camera, sorted back to front within each effect.
void Renderer::drawParticles(const CameraPass& pass) {
    Impl& m = *impl_;
    // The inverse of the view matrix holds the camera's right and up axes in world space as its
    // first two columns. They are normalised so that a scale in the view does not change the size
    // of the particles.
    Mat4 camToWorld = glm::inverse(pass.view);
    Vec3 right = glm::normalize(Vec3(camToWorld[0])), up = glm::normalize(Vec3(camToWorld[1]));
    for (ParticleEffect* fx : pass.world.particles) {
        if (!fx->isActiveAndEnabled() || fx->particleCount() == 0) continue;
        // The layer number picks one bit of the camera's mask: layer 3 tests the value 8.
        if (!(uint32_t(pass.camera.cullingMask) & (1u << fx->node().layer()))) continue;
        Material& mat = fx->material && fx->material->shader() ? *fx->material : *m.particleMaterial;
        Shader& sh = *mat.shader();
        unsigned prog = sh.program();
        if (!prog) continue;
        // Refills the shared scratch vectors, so it has to run before the upload and draw of the
        // same effect. Sorting stays inside one effect; the effects themselves draw in the order
        // of the world's list.
        buildParticleQuads(*fx, pass.eye, right, up);
        glUseProgram(prog);
        glUniformMatrix4fv(sh.uniform("uView"), 1, GL_FALSE, glm::value_ptr(pass.view));
        glUniformMatrix4fv(sh.uniform("uProj"), 1, GL_FALSE, glm::value_ptr(pass.proj));
        glUniform4fv(sh.uniform("_Color"), 1, glm::value_ptr(mat.colour()));
        auto tex = mat.mainTexture();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex ? tex->glHandle() : m.disc->glHandle());
        applyBlend(mat);
        glDisable(GL_CULL_FACE);
        // Nine floats a vertex: position at 0, texture coordinates at 3, colour at 5.
        uploadDynamic(m.particleVerts.data(), m.particleVerts.size() * sizeof(float), m.particleIdx,
                      {{3, 0}, {2, 3}, {4, 5}}, 9);
        glDrawElements(GL_TRIANGLES, GLsizei(m.particleIdx.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        ++stats_.drawCalls;
    }
}

// Sorts pointers, since the effect is const and its own particle order must stay as it is, then
// writes four vertices and six indices for each particle.
void Renderer::buildParticleQuads(const ParticleEffect& fx, Vec3 eye, Vec3 right, Vec3 up) {
    Impl& m = *impl_;
    std::vector<const Particle*> order;
    for (const Particle& p : fx.particles())
        order.push_back(&p);
    // Squared distances give the same order as real ones without a square root. The comparison
    // must stay strict, as std::sort requires.
    std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        return glm::dot(a->position - eye, a->position - eye) >
               glm::dot(b->position - eye, b->position - eye);
    });
    m.particleVerts.clear();
    m.particleIdx.clear();
    for (const Particle* p : order) {
        // Half the size, because the corners run from -1 to 1: a size of 2 gives h = 1 and a quad
        // 2 units across.
        float h = fx.sizeAt(*p) * 0.5f;
        Vec4 c = fx.colourAt(*p);
        // Taken before this particle's vertices go in. For the second particle the vector holds 36
        // floats, so base is 4 and the indices are 4, 5, 6, 4, 6, 7.
        uint32_t base = uint32_t(m.particleVerts.size() / 9);
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& k : corners) {
            Vec3 pos = p->position + (right * k.x + up * k.y) * h;
            m.particleVerts.insert(m.particleVerts.end(), {pos.x, pos.y, pos.z, k.x * 0.5f + 0.5f,
                                                           k.y * 0.5f + 0.5f, c.r, c.g, c.b, c.a});
        }
        m.particleIdx.insert(m.particleIdx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// Streams vertices of floats and their indices into the shared dynamic buffers and leaves them
// bound for drawing; each attribute is (component count, offset in floats), numbered from 0. The
// array is shared: attributes an earlier caller switched on and this one does not name are
// switched off, so that no draw reads past its own vertices.
void Renderer::uploadDynamic(const void* verts, size_t vertexBytes, const std::vector<uint32_t>& idx,
                             std::initializer_list<std::pair<int, int>> attributes, int floatsPerVertex) {
    Impl& m = *impl_;
    // The vertex array comes first because it records the index buffer binding and the attribute
    // pointers set below.
    glBindVertexArray(m.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), verts, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.dynIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STREAM_DRAW);
    const GLsizei stride = GLsizei(floatsPerVertex * sizeof(float));
    GLuint index = 0;
    for (auto [count, offset] : attributes) {
        glEnableVertexAttribArray(index);
        // The pointer keeps the buffer bound to GL_ARRAY_BUFFER at this moment; stride and offset
        // are in bytes.
        glVertexAttribPointer(index++, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(uintptr_t(offset) * sizeof(float)));
    }
    // The highest attribute count of any caller. A layout with a fourth attribute needs this
    // raised, or that attribute would stay on for later callers.
    constexpr GLuint kMostAttributes = 3; // the interface's and the particles'
    for (; index < kMostAttributes; ++index)
        glDisableVertexAttribArray(index);
}

void Renderer::drawUi(const UiDrawList& list) {
    drawUi(list, 0, list.indices.size());
}

void Renderer::drawUi(const UiDrawList& list, size_t fromIndex, size_t toIndex) {
    if (!live() || fromIndex >= toIndex) return;
    Impl& m = *impl_;
    if (list.commands.empty() || list.indices.empty()) return;
    unsigned prog = m.ui->program();
    if (!prog) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFbo);
    glViewport(0, 0, m.screenW, m.screenH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that the target gathers coverage: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(prog);
    glUniform2f(m.ui->uniform("uScreenSize"), float(m.screenW), float(m.screenH));
    static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UiVertex is position, uv and colour floats");
    // The whole list goes up even for a part of it, so the commands' index positions hold
    // unchanged.
    uploadDynamic(list.vertices.data(), list.vertices.size() * sizeof(UiVertex), list.indices,
                  {{2, 0}, {2, 2}, {4, 4}}, 8);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawCommand& c : list.commands) {
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size()) continue;
        // The command's indices are cut to the asked range: one covering 6 to 18 with a range of
        // 12 to 30 draws 12 to 18, two triangles. A range should begin and end between triangles,
        // since the draw groups indices in threes from first.
        const size_t first = std::max<size_t>(c.firstIndex, fromIndex);
        const size_t end = std::min<size_t>(c.firstIndex + c.indexCount, toIndex);
        if (first >= end) continue;
        // A negative clip width means no clipping, while a width of 0 hides everything. Negative
        // sizes are raised to 0 because glScissor rejects them.
        if (c.clip.z >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.clip.x, c.clip.y, std::max(0, c.clip.z), std::max(0, c.clip.w));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture->glHandle() : white_->glHandle());
        glUniform1i(m.ui->uniform("uAlphaTexture"), c.alphaTexture && c.texture ? 1 : 0);
        // With an index buffer bound, the last argument is a byte offset into it, not a pointer.
        glDrawElements(GL_TRIANGLES, GLsizei(end - first), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    // Puts back depth testing and depth writes; with the depth mask left off, a later depth clear
    // would do nothing.
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

} // namespace pv
