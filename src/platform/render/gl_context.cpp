#include "platform/render/gl_context.h"

namespace pv::gl {

namespace {
bool current = false;
uint32_t gen = 0;
} // namespace

void setContextCurrent(bool on) {
    current = on;
    ++gen;
}
bool hasContext() {
    return current;
}
uint32_t generation() {
    return gen;
}

} // namespace pv::gl
