// The GPU side of a Mesh: its vertex and index buffers, made on first draw and kept on the mesh.
#pragma once

#include "platform/geometry/mesh.h"

#include <cstddef>

namespace pv {

// Draws one sub-mesh with the bound program (attributes 0 position, 1 normal, 2 uv). Needs a
// current GL context; uploads on first use and again after the context was lost.
void drawMesh(const Mesh& mesh, size_t subMesh);

} // namespace pv
