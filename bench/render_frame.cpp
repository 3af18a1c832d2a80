// Frame time of a lane-like scene drawn offscreen at 540 x 960: a lane-sized plane with a
// reflection pass (one render-to-texture camera), ten pins (lathe meshes) and a ball.
#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace {

// Each call builds a separate material, so a colour or texture set on one leaves objects using
// another result untouched.
std::shared_ptr<pv::Material> mat(pv::Engine& e, const char* shader, pv::Vec4 c) {
    auto m = pv::Material::create(*pv::loadResourceFor<pv::Shader>(e, shader));
    m->setColour(c);
    return m;
}

void BM_LaneFrame(benchmark::State& state) {
    // The last argument 0 keeps a PV_ASSETS already in the environment, so a run can use other
    // assets. It is set before the engine exists so that it is in place for every load below.
    setenv("PV_ASSETS", PV_SOURCE_DIR "/assets", 0);
    pv::EngineDesc d;
    pv::Engine engine(d);
    // Declared after the engine it draws for, so it is destroyed first when the function ends.
    auto off = pv::Offscreen::open(engine, 540, 960);
    if (!off) {
        state.SkipWithError(off.error().c_str());
        return;
    }
    auto scene = engine.newScene("bench");
    pv::Node& sun = scene->createNode("sun");
    sun.setEulerAngles({50, -30, 0});
    sun.addComponent<pv::Light>();
    pv::Node& camNode = scene->createNode("camera");
    camNode.setPosition({0, 1.2f, -2});
    camNode.setEulerAngles({8, 0, 0});
    auto& cam = camNode.addComponent<pv::Camera>();
    cam.clearFlags = pv::ClearFlags::SolidColour;

    // Reflection pass: a mirrored camera into a 256 x 256 texture, sampled by the lane.
    auto rt = pv::RenderTexture::create(256, 256);
    // The main camera reflected in the lane's plane y = 0: height 1.2 becomes -1.2 and pitch 8
    // becomes -8, with x and z unchanged. Move both cameras together, or the reflection no longer
    // matches the view.
    pv::Node& mirrorNode = scene->createNode("mirror");
    mirrorNode.setPosition({0, -1.2f, -2});
    mirrorNode.setEulerAngles({-8, 0, 0});
    auto& mirror = mirrorNode.addComponent<pv::Camera>();
    mirror.targetTexture = rt;
    mirror.depth = -1;
    mirror.clearFlags = pv::ClearFlags::SolidColour;

    pv::Node& lane = scene->createNode("lane");
    lane.setPosition({0, 0, 9});
    auto& laneR = lane.addComponent<pv::MeshRenderer>();
    laneR.mesh = pv::Mesh::plane({1.1f, 19}, 8);
    auto laneMat = mat(engine, "reflective", {0.8f, 0.6f, 0.35f, 1});
    laneMat->setTexture("_ReflectionTex", rt);
    laneMat->setFloat("_ReflectionStrength", 0.3f);
    laneR.sharedMaterials = {laneMat};

    // The profile starts and ends at radius 0, which closes the pin at the bottom and the top. It
    // is widest, 0.06, between heights 0.05 and 0.12. One mesh serves all ten pins.
    auto pin = pv::Mesh::lathe({{0, 0},
                                {0.03f, 0},
                                {0.06f, 0.05f},
                                {0.06f, 0.12f},
                                {0.03f, 0.25f},
                                {0.02f, 0.3f},
                                {0.03f, 0.36f},
                                {0.0f, 0.38f}},
                               32);
    auto pinMat = mat(engine, "standard", {0.95f, 0.95f, 0.92f, 1});
    // Runs on across the rows, so the names are pin0 to pin9 without repeats.
    int k = 0;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= row; ++i, ++k) {
            pv::Node& n = scene->createNode("pin" + std::to_string(k));
            // Each row is centred on x = 0: in row 3, i = 0 gives (0 - 1.5) * 0.3 = -0.45 and i =
            // 3 gives 0.45. Rows 0.26 apart with pins 0.3 apart make nearly equilateral triangles.
            n.setPosition({(i - row * 0.5f) * 0.3f, 0, 18 + row * 0.26f});
            auto& r = n.addComponent<pv::MeshRenderer>();
            r.mesh = pin;
            r.sharedMaterials = {pinMat};
        }
    pv::Node& ball = scene->createNode("ball");
    // The height equals the radius, so the ball touches the lane at y = 0.
    ball.setPosition({0, 0.11f, 1});
    auto& br = ball.addComponent<pv::MeshRenderer>();
    br.mesh = pv::Mesh::sphere(0.11f, 32, 16);
    br.sharedMaterials = {mat(engine, "standard", {0.2f, 0.2f, 0.8f, 1})};
    engine.setScene(std::move(scene));

    // Only the loop is timed, so building the engine, meshes and materials stays out of the
    // result.
    for (auto _ : state) {
        engine.frame(pv::kHeadlessFrameStep);
        glFinish(); // count the GPU work, not just the submission
    }
    // Read once after the loop and stored as plain counters, which the benchmark reports as they
    // are, not per iteration or per second.
    const auto& s = (*off)->renderer().stats();
    state.counters["cameras"] = s.cameras;
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
}
BENCHMARK(BM_LaneFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
