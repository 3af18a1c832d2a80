// Mesh upload and draw: one vertex array per mesh, freed with the mesh.
#include "platform/render/mesh_draw.h"

#include "platform/render/gl_context.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace pv {

// Owns the GL names of one uploaded mesh. It cannot be copied, since two owners would delete the
// same names. glGeneration keeps the context generation the names were made in, so the destructor
// leaves names from a lost context alone.
struct MeshGpu {
    unsigned vao = 0;
    unsigned buffers[2] = {0, 0};
    uint32_t glGeneration = 0;

    MeshGpu() = default;
    MeshGpu(const MeshGpu&) = delete;
    MeshGpu& operator=(const MeshGpu&) = delete;
    ~MeshGpu() {
        // Only touch GL when something was uploaded (a context was current then).
        if (vao && gl::alive(glGeneration)) {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(2, buffers);
        }
    }
};

namespace {

// Interleaves the mesh's arrays into one vertex buffer. Normals and uvs must be at least as long
// as positions, because all three are read with the same index.
std::shared_ptr<MeshGpu> upload(const Mesh& mesh) {
    struct Vertex {
        Vec3 p, n;
        Vec2 uv;
    };
    std::vector<Vertex> verts(mesh.positions().size());
    for (size_t i = 0; i < verts.size(); ++i)
        verts[i] = {mesh.positions()[i], mesh.normals()[i], mesh.uvs()[i]};
    auto gpu = std::make_shared<MeshGpu>();
    gpu->glGeneration = gl::generation();
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(2, gpu->buffers);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it has to be made while vao is bound; drawMesh
    // then gets the indices by binding vao alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, p)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return gpu;
}

} // namespace

void drawMesh(const Mesh& mesh, size_t subMesh) {
    if (subMesh >= mesh.subMeshes().size()) return;
    std::shared_ptr<MeshGpu>& gpu = mesh.gpu();
    // gpu refers to the mesh's own pointer, so the upload is kept for later draws. Replacing a
    // stale one frees it without touching GL, as its generation is no longer alive.
    if (!gpu || !gl::alive(gpu->glGeneration)) gpu = upload(mesh);
    const SubMesh& s = mesh.subMeshes()[subMesh];
    glBindVertexArray(gpu->vao);
    // The offset counts bytes, not indices: firstIndex 36 starts at 36 * 4 = 144.
    glDrawElements(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(s.firstIndex) * sizeof(uint32_t)));
    glBindVertexArray(0);
}

} // namespace pv
