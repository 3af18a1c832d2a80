// What every picture test shares: the GL API it draws with and where its pictures go. CTest runs
// the picture tests twice: on the desktop GL context, and again as "gles." with PV_TEST_GLES=1 on
// an OpenGL ES 3.0 context with the "#version 300 es" shaders (the phone's path), writing to
// <build>/pictures/gles/.
#pragma once

#include "platform/app/offscreen.h"
#include "platform/render/gl_context.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pvtest {

inline bool testsGles() {
    const char* v = std::getenv("PV_TEST_GLES");
    return v && std::string(v) == "1";
}

inline pv::Result<std::unique_ptr<pv::Offscreen>> openTestOffscreen(pv::Engine& engine, int width,
                                                                    int height) {
    auto off = pv::Offscreen::open(engine, width, height, testsGles() ? pv::GlApi::Es : pv::GlApi::Desktop);
    if (off && pv::gl::isEs() != testsGles())
        return pv::makeError(testsGles() ? "asked for GL ES, got desktop GL"
                                         : "asked for desktop GL, got GL ES");
    return off;
}

// <build>/pictures/NAME.png, or pictures/gles/NAME.png for the GL ES run.
inline std::string picturePath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(PV_BINARY_DIR) / "pictures";
    if (testsGles()) dir /= "gles";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

} // namespace pvtest
