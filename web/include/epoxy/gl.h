// The web build's GL: WebGL 2 is OpenGL ES 3.0, which the renderer already targets. The
// renderer includes libepoxy's header on the desktop; here the same name gives ES 3.0 and
// epoxy's three queries.
#pragma once

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <string.h>

static inline bool epoxy_is_desktop_gl(void) {
    return false;
}

static inline int epoxy_gl_version(void) {
    return 30;
}

static inline bool epoxy_has_gl_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i);
        if (e && strcmp(e, name) == 0) return true;
    }
    return false;
}

// Desktop-only names that the renderer's desktop branches mention; on ES (gl::isEs()) those
// branches never run.
#ifndef GL_TEXTURE_2D_MULTISAMPLE
#define GL_TEXTURE_2D_MULTISAMPLE 0x9100
#endif
static inline void glTexImage2DMultisample(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean) {}
