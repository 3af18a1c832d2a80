// The pin's detail levels side by side (pictures/pin_levels.png), and for each coarser level of
// the pin and the ball, at the distance where the renderer switches to it, the same outline (and
// the ball's finger holes) as the finest level within a pixel, so the switch cannot be seen.
#include "picture_support.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pv {
namespace {

class PinLevels : public ::testing::Test {
protected:
    static constexpr int W = 540, H = 960;

    void SetUp() override {
        auto run = pvtest::openPictureRun(W, H);
        ASSERT_TRUE(run.ok()) << run.error();
        engine_ = std::move(run->engine);
        off_ = std::move(run->offscreen);
        auto pin = loadResourceFor<Mesh>(*engine_, "meshes/pin");
        ASSERT_TRUE(pin.ok()) << pin.error();
        pin_ = *pin;
        ASSERT_EQ(pin_->lods().size(), 2u) << "meshes/pin.json names two coarser levels";
    }
    void TearDown() override {
        next_.reset();
        off_.reset();
        engine_.reset();
    }

    // A scene of a camera looking at pins from 15 degrees above, the given distance away; it
    // takes over with the next frame.
    Scene& newScene(float distance) {
        next_ = engine_->newScene("pins");
        Scene& s = *next_;
        Node& sun = s.createNode("sun");
        sun.setEulerAngles({40, -30, 0});
        sun.addComponent<Light>();
        Node& cam = s.createNode("camera");
        const float pitch = 15;
        cam.setPosition(
            {0, 1.76f + distance * std::sin(glm::radians(pitch)), -distance * std::cos(glm::radians(pitch))});
        cam.setEulerAngles({pitch, 0, 0});
        camera_ = &cam.addComponent<Camera>();
        camera_->clearFlags = ClearFlags::SolidColour;
        camera_->backgroundColour = Vec4(0, 0, 0, 1);
        return s;
    }
    MeshRenderer& pinAt(Scene& s, std::shared_ptr<Mesh> mesh, Vec3 pos, const char* shader) {
        Node& n = s.createNode("pin");
        n.setPosition(pos);
        auto& r = n.addComponent<MeshRenderer>();
        r.mesh = std::move(mesh);
        auto m = Material::create(*loadResourceFor<Shader>(*engine_, shader));
        if (std::string(shader) == "standard") {
            m->setMainTexture(*loadResourceFor<Texture>(*engine_, "textures/pin"));
            m->setFloat("_Glossiness", 0.7f);
        }
        r.sharedMaterials = {m};
        return r;
    }
    void frame() {
        if (next_) {
            engine_->setScene(std::move(next_));
            engine_->frame(kHeadlessFrameStep); // the swap comes at this frame's safe point
        }
        engine_->frame(kHeadlessFrameStep);
    }
    // The covered pixels of one frame: brighter than half of white.
    std::vector<bool> silhouette() {
        frame();
        std::vector<uint8_t> px = off_->readPixels();
        std::vector<bool> mask(size_t(W) * H);
        for (size_t i = 0; i < mask.size(); ++i)
            mask[i] = px[i * 4] > 127;
        return mask;
    }
    // Pixels of a that are more than one pixel away from every pixel of b.
    static int farOutside(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!a[size_t(y) * W + x]) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        int u = x + dx, v = y + dy;
                        near = u >= 0 && v >= 0 && u < W && v < H && b[size_t(v) * W + u];
                    }
                n += !near;
            }
        return n;
    }
    static int count(const std::vector<bool>& m) { return int(std::count(m.begin(), m.end(), true)); }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Offscreen> off_;
    std::shared_ptr<Mesh> pin_;
    std::unique_ptr<Scene> next_;
    Camera* camera_ = nullptr;
};

TEST_F(PinLevels, ThreeLevelsSideBySide) {
    Scene& s = newScene(9);
    std::shared_ptr<Mesh> levels[3] = {pin_, pin_->lods()[0].mesh, pin_->lods()[1].mesh};
    graphicsSettings(*engine_).lodPixelError = 0; // each drawn as given
    for (int i = 0; i < 3; ++i)
        pinAt(s, levels[i], {(i - 1) * 1.6f, 0, 0}, "standard");
    frame();
    ASSERT_TRUE(off_->savePng(pvtest::picturePath("pin_levels")).ok());
    EXPECT_EQ(off_->renderer().stats().triangles,
              int(levels[0]->triangleCount() + levels[1]->triangleCount() + levels[2]->triangleCount()));
    // Finest about 1,500 triangles, the others a few hundred and fewer.
    EXPECT_LE(levels[0]->triangleCount(), 1600u);
    EXPECT_LE(levels[1]->triangleCount(), 400u);
    EXPECT_LT(levels[2]->triangleCount(), levels[1]->triangleCount());
}

// A mesh with detail levels, placed where the camera of newScene looks.
struct LevelCase {
    const char* mesh;
    float height;
};

class OutlineAtSwitch : public PinLevels, public ::testing::WithParamInterface<LevelCase> {};

// White over black, unlit: the outline, and a ball's dark finger holes inside it.
TEST_P(OutlineAtSwitch, EachLevelKeepsTheOutlineWithinAPixelWhereItTakesOver) {
    auto loaded = loadResourceFor<Mesh>(*engine_, GetParam().mesh);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    std::shared_ptr<Mesh> mesh = *loaded;
    ASSERT_FALSE(mesh->lods().empty()) << GetParam().mesh << ".json names coarser levels";
    const float maxError = graphicsSettings(*engine_).lodPixelError;
    ASSERT_GT(maxError, 0);
    for (size_t k = 0; k < mesh->lods().size(); ++k) {
        const MeshLod& level = mesh->lods()[k];
        // The renderer measures from the nearest point of the mesh's bounds; one unit covers
        // H / (2 tan 30 deg) / depth pixels there. Just past the switch the level takes over.
        const float radius = glm::length(mesh->bounds().size()) * 0.5f;
        const float perUnitAtDepth1 = float(H) / (2 * std::tan(glm::radians(30.0f)));
        const float distance = level.silhouetteError * perUnitAtDepth1 / maxError + radius + 0.05f;
        SCOPED_TRACE("level " + std::to_string(k + 1) + " at " + std::to_string(distance));

        Scene& s = newScene(distance);
        MeshRenderer& r = pinAt(s, mesh, {0, GetParam().height, 0}, "unlit");
        auto dark = Material::create(*loadResourceFor<Shader>(*engine_, "unlit"));
        dark->setColour(Vec4(0, 0, 0, 1));
        r.sharedMaterials.push_back(dark); // a second sub-mesh (the ball's holes) draws black
        auto coarse = silhouette();
        EXPECT_EQ(off_->renderer().stats().triangles, int(level.mesh->triangleCount())) << "the level drawn";
        graphicsSettings(*engine_).lodPixelError = 0;
        auto fine = silhouette();
        EXPECT_EQ(off_->renderer().stats().triangles, int(mesh->triangleCount()));
        graphicsSettings(*engine_).lodPixelError = maxError;
        ASSERT_GT(count(fine), 100) << "the mesh covers some pixels";
        EXPECT_EQ(farOutside(coarse, fine), 0);
        EXPECT_EQ(farOutside(fine, coarse), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, OutlineAtSwitch,
                         ::testing::Values(LevelCase{"meshes/pin", 0}, LevelCase{"meshes/ball", 1.76f}),
                         [](const auto& info) {
                             return std::string(info.param.height > 0 ? "ball" : "pin");
                         });

} // namespace
} // namespace pv
