// The lane's planar reflection: a red ball over a reflective floor shows in it; layer 4 never
// does; the mirror pass leaves out its own surface, the parts of meshes under it and what cannot
// show in the surface; every
// drawing camera gets its own mirror camera; disabling frees what was made; and a
// surface without a usable renderer makes nothing.
#include "picture_support.h"
#include "scene_objects.h"

#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "render/DiffuseReflection.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace pv;

class Reflection : public ::testing::Test {
protected:
    static constexpr int W = 240, H = 320;
    void SetUp() override {
        auto run = pvtest::openPictureRun(W, H);
        ASSERT_TRUE(run.ok()) << run.error();
        engine = std::move(run->engine);
        offscreen = std::move(run->offscreen);
        auto s = engine->newScene("reflection");
        scene = s.get();
        engine->setScene(std::move(s));
        Node& cam = scene->createNode("camera");
        cam.setPosition({0, 2.5f, -5});
        cam.setEulerAngles({20, 0, 0});
        camera = &cam.addComponent<Camera>();
        camera->clearFlags = ClearFlags::SolidColour;
        camera->backgroundColour = Vec4(0, 0, 1, 1);
        Node& sun = scene->createNode("sun");
        sun.setEulerAngles({50, -30, 0});
        sun.addComponent<Light>().ambient = Vec4(0.3f, 0.3f, 0.3f, 1);
        floorMat = material("reflective", Vec4(0.3f, 0.3f, 0.3f, 1));
        floorMat->setFloat("_ReflectionStrength", 0.8f);
        floor = &object("floor", Mesh::plane({8, 8}), floorMat, {0, 0, 2});
        ball = &object("ball", Mesh::sphere(0.6f), material("unlit", Vec4(1, 0, 0, 1)), {0, 0.9f, 2});
        hidden = &object("hidden", Mesh::sphere(0.4f), material("unlit", Vec4(0, 1, 0, 1)), {1.5f, 0.6f, 2});
        hidden->node().setLayer(4);
    }
    std::shared_ptr<Material> material(const char* shader, Vec4 colour) {
        return pvtest::colouredMaterial(*engine, shader, colour);
    }
    MeshRenderer& object(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                         Vec3 pos) {
        return pvtest::addObject(*scene, name, std::move(mesh), std::move(mat), pos);
    }
    void draw(const std::string& name) {
        engine->frame(kHeadlessFrameStep);
        engine->frame(kHeadlessFrameStep);
        pixels = offscreen->readPixels();
        ASSERT_TRUE(offscreen->savePng(pvtest::picturePath(name)).ok());
    }
    Vec3 at(Vec3 world) const {
        const Vec3 s = camera->worldToScreenPoint(world);
        const uint8_t* p = &pixels[(size_t(H - 1 - int(s.y)) * W + int(s.x)) * 4];
        return {p[0], p[1], p[2]};
    }
    int mirrorNodes() const {
        int n = 0;
        for (size_t i = 0; i < scene->root().childCount(); ++i)
            n += scene->root().child(i).name().rfind("Mirror Refl Camera", 0) == 0;
        return n;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Offscreen> offscreen;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    MeshRenderer *floor = nullptr, *ball = nullptr, *hidden = nullptr;
    std::shared_ptr<Material> floorMat;
    std::vector<uint8_t> pixels;
};

TEST_F(Reflection, TheBallShowsInTheFloorAndLayerFourNever) {
    auto& mirror = floor->node().addComponent<DiffuseReflection>();
    draw("lane_reflection");
    // Where the eye ray to the ball's mirror image meets the floor, against bare floor.
    const Vec3 reflected = at({0, 0, 0.15f}), plain = at({-2.5f, 0, 3.0f});
    EXPECT_GT(reflected.x, plain.x + 60) << "the red ball shows in the floor";
    EXPECT_LT(at({1.5f * 0.78f, 0, 0.45f}).y, 90) << "layer 4 is not reflected";
    ASSERT_NE(mirror.reflectionCameraFor(*camera), nullptr);
    EXPECT_FALSE(mirror.reflectionCameraFor(*camera)->enabled()) << "renders only on request";
    EXPECT_EQ(mirror.reflectionTexture()->width(), 256);
    EXPECT_EQ(mirrorNodes(), 1);
    EXPECT_EQ(pv::graphicsSettings(*engine).pixelLightCount, 4) << "restored after the pass";
    EXPECT_FALSE(pv::graphicsSettings(*engine).invertCulling);
}

// Two boxes as one mesh of two sub-meshes.
std::shared_ptr<Mesh> twoBoxes(Vec3 atA, Vec3 sizeA, Vec3 atB, Vec3 sizeB) {
    MeshData d;
    for (auto [at, size] : {std::pair{atA, sizeA}, std::pair{atB, sizeB}}) {
        auto box = Mesh::box(size);
        const uint32_t base = uint32_t(d.positions.size());
        d.subMeshes.push_back({uint32_t(d.indices.size()), uint32_t(box->indices().size())});
        for (Vec3 p : box->positions())
            d.positions.push_back(p + at);
        for (uint32_t i : box->indices())
            d.indices.push_back(base + i);
    }
    auto m = Mesh::create(std::move(d));
    EXPECT_TRUE(m.ok()) << m.error();
    return *m;
}

TEST_F(Reflection, TheMirrorDrawsOnlyWhatCanShowInTheSurface) {
    // The surface with a rim standing above it (a lane's capping), a mesh with one part above the
    // surface and one under it (a gutter), and a sphere whose image lies beyond the surface.
    floor->mesh = twoBoxes({0, -0.05f, 0}, {8, 0.1f, 8}, {2.9f, 0.2f, 0}, {0.2f, 0.4f, 8});
    floor->sharedMaterials.push_back(material("unlit", Vec4(0.5f, 0.5f, 0.5f, 1)));
    object("gutter", twoBoxes({0, 0.5f, 0}, Vec3(0.6f), {0, -0.6f, 0}, Vec3(0.6f)),
           material("unlit", Vec4(1, 1, 0, 1)), {-1.4f, 0, 2});
    // Beyond the floor's far edge: its image would meet the plane off the floor.
    auto& beyond = object("beyond", Mesh::sphere(0.25f), material("unlit", Vec4(1, 1, 1, 1)), {0, 0.6f, 13});
    floor->node().addComponent<DiffuseReflection>();
    draw("lane_reflection_parts");
    const int box = int(Mesh::box()->triangleCount());
    const int sphere = int(ball->mesh->triangleCount()), layer4 = int(hidden->mesh->triangleCount());
    const int seen = 2 * box + sphere + layer4 + int(beyond.mesh->triangleCount()) + 2 * box; // all
    const int mirrored = sphere + box; // the ball, the gutter's upper part
    EXPECT_EQ(offscreen->renderer().stats().cameras, 2);
    EXPECT_EQ(offscreen->renderer().stats().triangles, seen + mirrored);
    // Where the eye ray to the mirror image of the gutter's upper part meets the floor.
    EXPECT_GT(at({-1.17f, 0, 0.83f}).y, at({-2.5f, 0, 3.0f}).y + 60)
        << "the gutter's upper part is reflected";
}

TEST_F(Reflection, EachDrawingCameraGetsItsOwnMirrorAndDisablingFreesThem) {
    auto& mirror = floor->node().addComponent<DiffuseReflection>();
    Node& second = scene->createNode("second");
    second.setPosition({1, 3, -4});
    second.setEulerAngles({30, -10, 0});
    auto& cam2 = second.addComponent<Camera>();
    cam2.depth = 1;
    cam2.rect = Vec4(0, 0, 0.5f, 0.5f);
    draw("lane_reflection_two_cameras");
    ASSERT_NE(mirror.reflectionCameraFor(*camera), nullptr);
    ASSERT_NE(mirror.reflectionCameraFor(cam2), nullptr);
    EXPECT_NE(mirror.reflectionCameraFor(*camera), mirror.reflectionCameraFor(cam2));
    EXPECT_NE(mirror.reflectionCameraFor(*camera)->node().name(),
              mirror.reflectionCameraFor(cam2)->node().name());
    draw("lane_reflection_two_cameras");
    EXPECT_EQ(mirrorNodes(), 2) << "made once per drawing camera";

    auto texture = mirror.reflectionTexture();
    mirror.setEnabled(false);
    engine->frame(kHeadlessFrameStep);
    EXPECT_FALSE(texture->isAlive());
    EXPECT_EQ(mirrorNodes(), 0);
    mirror.setEnabled(true);
    draw("lane_reflection_two_cameras");
    EXPECT_EQ(mirrorNodes(), 2) << "made again on the next draw";
}

TEST_F(Reflection, ASurfaceWithoutAUsableRendererMakesNothing) {
    auto& mirror = floor->node().addComponent<DiffuseReflection>();
    floor->setEnabled(false);
    draw("lane_reflection_renderer_off");
    EXPECT_EQ(mirrorNodes(), 0);
    EXPECT_EQ(mirror.reflectionTexture(), nullptr);
}

} // namespace
