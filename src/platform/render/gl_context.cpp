/*
 * Holds the context state in file-level variables; each setContextCurrent call, even one that
 * changes nothing, starts a new generation.
 */
#include "platform/render/gl_context.h"

namespace pv::gl {

namespace {
bool current = false;
bool es = false;
uint32_t gen = 0;
} // namespace

void setContextCurrent(bool on, bool esContext) {
    current = on;
    es = on && esContext;
    ++gen;
}
bool isEs() {
    return es;
}
bool hasContext() {
    return current;
}
uint32_t generation() {
    return gen;
}

} // namespace pv::gl
