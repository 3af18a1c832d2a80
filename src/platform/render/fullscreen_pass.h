// GL state for a pass that draws one triangle over its whole target (the edge smoothing and the
// multisample resolve): no scissor, depth test, blending or culling, and no depth writes. The
// caller turns depth writes back on when it is done.
#pragma once

#include <epoxy/gl.h>

namespace pv {

inline void beginFullScreenPass() {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
}

} // namespace pv
