// The GL context of the run, as far as resources need to know: whether one is current, and a
// generation number that changes whenever a context is made or dropped. GPU objects remember the
// generation they were made in, so they are neither used nor deleted in another context, and
// CPU-only runs (headless, tests without a context) never call GL at all.
#pragma once

#include <cstdint>

namespace pv::gl {

// es: the context speaks OpenGL ES (shaders take the "#version 300 es" header).
void setContextCurrent(bool current, bool es = false);
bool hasContext();
bool isEs();
uint32_t generation();
// True when a GPU object made in generation g may be used or deleted now.
inline bool alive(uint32_t g) {
    return hasContext() && g == generation();
}

} // namespace pv::gl
