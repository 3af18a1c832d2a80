// The multisampled frame reaches the screen through a resolve program built on first use. When
// that program does not build, the frame must still be shown, single-sampled, and the log must
// name the file; with the real shaders the frame is multisampled.
#include "picture_support.h"

#include "../support/log_capture.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace pv {
namespace {

namespace fs = std::filesystem;

TEST(MultisampleResolve, FrameIsShownEvenWhenTheResolveDoesNotBuild) {
    if (pvtest::testsGles()) GTEST_SKIP() << "GL ES resolves by a blit, without a program";
    struct Case {
        const char* name;
        bool breakResolve;
        int samples;
    };
    for (const Case c : {Case{"real shaders", false, 4}, Case{"resolve4.frag broken", true, 1}}) {
        SCOPED_TRACE(c.name);
        const fs::path assets = fs::temp_directory_path() / ("pv-resolve-" + std::to_string(::getpid()));
        fs::remove_all(assets);
        fs::create_directories(assets);
        fs::copy(PV_SOURCE_DIR "/assets/shaders", assets / "shaders", fs::copy_options::recursive);
        if (c.breakResolve)
            std::ofstream(assets / "shaders" / "resolve4.frag") << "void main() { not glsl }\n";

        constexpr int W = 32, H = 32;
        EngineDesc d;
        d.screenWidth = W;
        d.screenHeight = H;
        d.assetsDir = assets;
        Engine engine(d);
        auto off = pvtest::openTestOffscreen(engine, W, H);
        ASSERT_TRUE(off.ok()) << off.error();
        graphicsSettings(engine).msaaSamples = 4; // multisampling is a setting, off by default
        auto scene = engine.newScene("resolve");
        auto& cam = scene->createNode("camera").addComponent<Camera>();
        cam.clearFlags = ClearFlags::SolidColour;
        cam.backgroundColour = Vec4(1, 0.5f, 0, 1);
        engine.setScene(std::move(scene));

        pvtest::LogCapture log;
        for (int i = 0; i < 2; ++i)
            engine.frame(kHeadlessFrameStep);
        EXPECT_EQ((*off)->renderer().samplesPerPixel(), c.samples);
        const std::vector<uint8_t> px = (*off)->readPixels();
        const size_t at = (size_t(H / 2) * W + W / 2) * 4;
        EXPECT_EQ(px[at], 255);
        EXPECT_NEAR(px[at + 1], 128, 1);
        EXPECT_EQ(px[at + 2], 0);
        EXPECT_EQ(log.count("resolve4.frag"), c.breakResolve ? 1 : 0) << "said once, naming the file";
        off->reset();
        fs::remove_all(assets);
    }
}

} // namespace
} // namespace pv
