// Offscreen pictures (SDL's offscreen driver, Mesa): each test builds a small scene, draws one
// frame, writes <build>/pictures/<name>.png and checks a few pixels it must get right.
#include "picture_support.h"
#include "scene_objects.h"

#include "platform/app/offscreen.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_world.h"
#include "platform/render/shader.h"
#include "platform/render/sky_box.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pv {
namespace {

struct Rgb {
    int r, g, b;
};

class Pictures : public ::testing::Test {
protected:
    static constexpr int W = 240, H = 320;

    void SetUp() override {
        EngineDesc d;
        d.screenWidth = W;
        d.screenHeight = H;
        engine_ = std::make_unique<Engine>(d);
        auto off = pvtest::openTestOffscreen(*engine_, W, H);
        ASSERT_TRUE(off.ok()) << off.error();
        off_ = std::move(*off);
        scene_ = engine_->newScene("pictures");
        Node& sun = scene_->createNode("sun");
        sun.setEulerAngles({50, -30, 0});
        light_ = &sun.addComponent<Light>();
        light_->colour = Vec4(1);
        light_->ambient = Vec4(0.2f, 0.2f, 0.2f, 1);
        Node& cam = scene_->createNode("camera");
        cam.setPosition({0, 2.5f, -5});
        cam.setEulerAngles({20, 0, 0});
        camera_ = &cam.addComponent<Camera>();
        camera_->clearFlags = ClearFlags::SolidColour;
        camera_->backgroundColour = Vec4(0, 0, 1, 1);
    }
    void TearDown() override {
        off_.reset();
        engine_.reset();
    }

    std::shared_ptr<Material> material(const char* shader, Vec4 colour) {
        return pvtest::colouredMaterial(*engine_, shader, colour);
    }
    MeshRenderer& object(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                         Vec3 pos) {
        return pvtest::addObject(*scene_, name, std::move(mesh), std::move(mat), pos);
    }
    // Makes the scene current, draws frames and writes the picture.
    void draw(const std::string& name, int frames = 1) {
        if (scene_) engine_->setScene(std::move(scene_));
        for (int i = 0; i < frames; ++i)
            engine_->frame(pv::kHeadlessFrameStep);
        pixels_ = off_->readPixels();
        auto saved = off_->savePng(pvtest::picturePath(name));
        EXPECT_TRUE(saved.ok()) << saved.error();
    }
    // x, y in pixels from the bottom-left, like the engine's screen points.
    Rgb at(int x, int y) const {
        const uint8_t* p = &pixels_[(size_t(H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb atWorld(Vec3 w) const {
        Vec3 s = camera_->worldToScreenPoint(w);
        return at(int(s.x), int(s.y));
    }
    static bool isBackground(Rgb c) { return c.r < 10 && c.g < 10 && c.b > 245; }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Offscreen> off_;
    std::unique_ptr<Scene> scene_;
    Camera* camera_ = nullptr;
    Light* light_ = nullptr;
    std::vector<uint8_t> pixels_;
};

std::shared_ptr<Texture> checker(Rgb a, Rgb b) {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Rgb c = ((x / 8) + (y / 8)) % 2 ? a : b;
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = uint8_t(c.r);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.b);
            p[3] = 255;
        }
    return Texture::createRgba(64, 64, px.data());
}

// A sky of three colours, seen up and down 60 degrees from the horizon: the gradient of its
// colours, or with a main texture the picture's upper and lower halves.
TEST_F(Pictures, SkyShowsItsGradientOrItsPicture) {
    camera_->clearFlags = ClearFlags::Skybox;
    auto& sky = scene_->createNode("sky").addComponent<SkyBox>();
    sky.material = material("skybox", Vec4(1));
    sky.material->setVector("_SkyTop", {1, 0, 0, 1});
    sky.material->setVector("_SkyHorizon", {0, 1, 0, 1});
    sky.material->setVector("_SkyBottom", {0, 0, 1, 1});
    Node& eye = camera_->node();
    eye.setPosition({0, 0, 0});
    auto centreLooking = [&](float pitch, const std::string& name) {
        eye.setEulerAngles({pitch, 0, 0});
        draw(name);
        return at(W / 2, H / 2);
    };
    struct Case {
        float pitch;
        Rgb gradient; // horizon to top or bottom by |sin(pitch)| to the power 0.6 (up) or 0.4
        Rgb picture;
    };
    const Case cases[] = {{-60, {234, 21, 0}, {255, 0, 255}}, {60, {0, 14, 241}, {255, 255, 0}}};
    auto expectSeen = [&](Rgb Case::*want, const std::string& name) {
        for (const Case& c : cases) {
            SCOPED_TRACE(name + " at pitch " + std::to_string(c.pitch));
            const Rgb got = centreLooking(c.pitch, name);
            EXPECT_NEAR(got.r, (c.*want).r, 3);
            EXPECT_NEAR(got.g, (c.*want).g, 3);
            EXPECT_NEAR(got.b, (c.*want).b, 3);
        }
    };
    expectSeen(&Case::gradient, "sky_gradient");
    std::vector<uint8_t> px(4 * 8 * 4, 255);
    for (int i = 0; i < 4 * 8; ++i)
        px[size_t(i) * 4 + (i < 16 ? 1 : 2)] = 0; // rows from the top: magenta, then yellow
    TextureDesc flat;
    flat.mipmaps = false;
    sky.material->setMainTexture(Texture::createRgba(4, 8, px.data(), flat));
    expectSeen(&Case::picture, "sky_picture");
}

TEST_F(Pictures, LitTexturedSphereAndBoxOnAPlane) {
    auto floor = material("standard", Vec4(0.8f, 0.6f, 0.3f, 1));
    object("floor", Mesh::plane({8, 8}), floor, {0, 0, 2});
    auto ballMat = material("standard", Vec4(1));
    ballMat->setMainTexture(checker({230, 30, 30}, {240, 240, 240}));
    ballMat->setFloat("_Glossiness", 0.6f);
    object("ball", Mesh::sphere(0.8f), ballMat, {-1.1f, 0.8f, 2});
    object("box", Mesh::box({1.2f, 1.2f, 1.2f}), material("standard", Vec4(0.2f, 0.8f, 0.3f, 1)),
           {1.3f, 0.6f, 2});
    draw("lit_sphere_box_plane");

    Rgb ball = atWorld({-1.1f, 0.8f, 1.3f});
    Rgb box = atWorld({1.3f, 0.6f, 1.4f});
    Rgb ground = atWorld({0, 0, 0});
    EXPECT_FALSE(isBackground(ball));
    EXPECT_GT(box.g, box.r + 40) << "box should be green";
    EXPECT_GT(ground.r, ground.b + 30) << "floor should be brown";
    // The checker texture: both red and white squares appear on the ball.
    int red = 0, white = 0;
    for (int dx = -20; dx <= 20; ++dx)
        for (int dy = -20; dy <= 20; ++dy) {
            Vec3 s = camera_->worldToScreenPoint({-1.1f, 0.8f, 1.2f});
            Rgb c = at(int(s.x) + dx, int(s.y) + dy);
            red += c.r > 120 && c.g < 60;
            white += c.r > 150 && c.g > 150 && c.b > 150;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(white, 100);
    // The lit top of the box is brighter than its front face, which looks away from the sun.
    Rgb top = atWorld({1.3f, 1.2f, 2.0f});
    Rgb front = atWorld({1.3f, 0.3f, 1.4f});
    EXPECT_GT(top.g, front.g + 10);
}

TEST_F(Pictures, RenderTextureShownOnAQuad) {
    // A second camera draws a yellow sphere on red into a texture; the main camera shows it on a quad.
    auto rt = RenderTexture::create(128, 128);
    Node& eye = scene_->createNode("rtCamera");
    eye.setPosition({0, 0, -3});
    Camera& rtCam = eye.addComponent<Camera>();
    rtCam.clearFlags = ClearFlags::SolidColour;
    rtCam.backgroundColour = Vec4(1, 0, 0, 1);
    rtCam.targetTexture = rt;
    rtCam.cullingMask = 1 << 3;
    rtCam.depth = -1;
    auto& ball = object("ball", Mesh::sphere(0.8f), material("unlit", Vec4(1, 1, 0, 1)), {0, 0, 0});
    ball.node().setLayer(3);
    camera_->cullingMask = ~(1 << 3);
    auto screenMat = material("unlit", Vec4(1));
    screenMat->setTexture(Material::kMainTex, rt);
    auto& quad = object("quad", Mesh::plane({3, 3}), screenMat, {0, 1.2f, 1});
    quad.node().setEulerAngles({-70, 0, 0}); // faces the camera
    draw("render_texture_quad");

    Vec3 centre = quad.node().position();
    Rgb mid = atWorld(centre);
    Rgb edge = atWorld(quad.node().transformPoint({1.3f, 0, 1.3f}));
    EXPECT_GT(mid.r, 200);
    EXPECT_GT(mid.g, 200) << "yellow ball in the middle of the quad";
    EXPECT_GT(edge.r, 200);
    EXPECT_LT(edge.g, 40) << "red background at the quad's corner";
    EXPECT_TRUE(isBackground(at(2, H - 3)));
}

TEST_F(Pictures, CullingInversionShowsBackFaces) {
    // A plane facing the camera and a box; with inversion the plane vanishes and the box shows
    // its inside (the far faces, lit differently from the near ones).
    auto& wall = object("wall", Mesh::plane({2, 2}), material("unlit", Vec4(1, 1, 1, 1)), {-1.2f, 1.2f, 1});
    wall.node().setEulerAngles({-70, 0, 0});
    object("box", Mesh::box({1.4f, 1.4f, 1.4f}), material("standard", Vec4(0.9f, 0.9f, 0.9f, 1)),
           {1.3f, 0.7f, 1});
    draw("culling_normal");
    Rgb wallNormal = atWorld(wall.node().position());
    Rgb boxNormal = atWorld({1.3f, 0.7f, 0.3f});
    EXPECT_GT(wallNormal.r, 240);

    graphicsSettings(*engine_).invertCulling = true;
    draw("culling_inverted");
    graphicsSettings(*engine_).invertCulling = false;
    Rgb wallInverted = atWorld(wall.node().position());
    Rgb boxInverted = atWorld({1.3f, 0.7f, 0.3f});
    EXPECT_TRUE(isBackground(wallInverted)) << "a one-sided plane seen from the front disappears";
    EXPECT_FALSE(isBackground(boxInverted));
    EXPECT_GT(std::abs(boxInverted.r - boxNormal.r), 10) << "the box shows other faces";
}

TEST_F(Pictures, ParticleBurst) {
    camera_->backgroundColour = Vec4(0, 0, 0, 1);
    Node& n = scene_->createNode("burst");
    n.setPosition({0, 1, 1});
    auto& fx = n.addComponent<ParticleEffect>();
    fx.emissionRate = 0;
    fx.burstCount = 300;
    fx.shape = 2;
    fx.startSpeed = {1, 2};
    fx.startSize = {0.15f, 0.25f};
    fx.lifetime = {2, 2};
    fx.startColour = Vec4(1, 0.8f, 0.2f, 1);
    fx.looping = false;
    engine_->setScene(std::move(scene_));
    fx.simulate(0.5f, true, true);
    draw("particle_burst");

    int lit = 0;
    Vec3 c = camera_->worldToScreenPoint({0, 1, 1});
    for (int dx = -60; dx <= 60; dx += 3)
        for (int dy = -60; dy <= 60; dy += 3) {
            Rgb p = at(std::clamp(int(c.x) + dx, 0, W - 1), std::clamp(int(c.y) + dy, 0, H - 1));
            lit += p.r > 60 && p.g > 40 && p.b < p.r;
        }
    EXPECT_GT(lit, 150) << "orange particles around the burst centre";
    Rgb corner = at(2, 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
}

// A small mirror on the floor, the way the lane reflection works: per drawing camera, the hook
// renders a mirrored camera with an oblique near plane and inverted culling into a texture.
class MirrorHook : public Behaviour {
public:
    std::shared_ptr<RenderTexture> tex = RenderTexture::create(256, 256);
    Camera* mirror = nullptr;
    int calls = 0;
    bool sawCurrent = false;
    static inline bool inside = false;

    void onWillRenderObject(Camera& cam) override {
        ++calls;
        sawCurrent = Camera::current(scene()) == &cam;
        if (inside) return;
        inside = true;
        Vec3 p = node().position(), n = node().up();
        Vec4 plane(n, -glm::dot(n, p));
        Mat4 m(1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m[c][r] = (r == c ? 1.0f : 0.0f) - 2 * plane[r] * (c < 3 ? plane[c] : plane[3]);
        mirror->setAspect(cam.aspect());
        mirror->setWorldToCameraMatrix(cam.worldToCameraMatrix() * m);
        Mat4 w = mirror->worldToCameraMatrix();
        Vec3 q = Vec3(w * Vec4(p, 1));
        Vec3 vn = glm::normalize(Vec3(w * Vec4(n, 0)));
        mirror->setProjectionMatrix(obliqueProjection(cam.projectionMatrix(), Vec4(vn, -glm::dot(q, vn))));
        mirror->cullingMask = ~(1 << 4);
        mirror->targetTexture = tex;
        graphicsSettings(engine()).invertCulling = true;
        mirror->render();
        graphicsSettings(engine()).invertCulling = false;
        for (const auto& mat : node().getComponent<MeshRenderer>()->sharedMaterials)
            if (mat->hasProperty("_ReflectionTex")) mat->setTexture("_ReflectionTex", tex);
        inside = false;
    }
};

TEST_F(Pictures, PlanarReflectionThroughTheRenderHook) {
    auto floorMat = material("reflective", Vec4(0.3f, 0.3f, 0.3f, 1));
    floorMat->setFloat("_ReflectionStrength", 0.8f);
    auto& floor = object("floor", Mesh::plane({8, 8}), floorMat, {0, 0, 2});
    auto& hook = floor.node().addComponent<MirrorHook>();
    Node& mirrorNode = scene_->createNode("mirror");
    hook.mirror = &mirrorNode.addComponent<Camera>();
    hook.mirror->setEnabled(false);
    hook.mirror->clearFlags = ClearFlags::SolidColour;
    hook.mirror->backgroundColour = Vec4(0, 0, 0, 1);
    object("ball", Mesh::sphere(0.6f), material("unlit", Vec4(1, 0, 0, 1)), {0, 0.9f, 2});
    // On layer 4: drawn by the main camera only, never in the mirror.
    auto& hidden = object("hidden", Mesh::sphere(0.4f), material("unlit", Vec4(0, 1, 0, 1)), {1.5f, 0.6f, 2});
    hidden.node().setLayer(4);
    draw("planar_reflection", 2);

    // Per frame: the main camera's call, and the mirror camera's own (which returns at once).
    EXPECT_EQ(hook.calls, 4);
    EXPECT_TRUE(hook.sawCurrent);
    // Where the eye ray to the ball's mirror image (0, -0.9, 2) meets the floor.
    Rgb reflection = atWorld({0, 0, 0.15f});
    Rgb plainFloor = atWorld({-2.5f, 0, 3.0f});
    Rgb noGreen = atWorld({1.5f * 0.78f, 0, 0.45f});
    EXPECT_GT(reflection.r, plainFloor.r + 60) << "the red ball shows in the floor";
    EXPECT_LT(reflection.g, 80);
    EXPECT_LT(noGreen.g, 90) << "layer 4 is not reflected";
    EXPECT_GT(atWorld({1.5f, 0.6f, 1.6f}).g, 200) << "but the main camera draws it";
}

} // namespace
} // namespace pv
