// CPU-side render pieces: material descriptions, renderer material instances, textures and
// particle simulation.
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

namespace pv {
namespace {

// Covers materials built from values, per-renderer material copies, texture updates kept in memory
// and particle stepping. Tests that need resources or a scene make their own engine from this
// headless description, so no engine state passes between them. The particle tests share a fixture
// that hands its scene to the engine and keeps raw pointers to a parent and a child effect. Their
// time moves either by direct simulate() calls or through the engine's frame().
EngineDesc headless() {
    EngineDesc d;
    d.headless = true;
    return d;
}

TEST(Material, InlineDescriptionAndErrors) {
    Engine engine(headless());
    Value v = Value::Object{{"shader", "reflective"},
                            {"colour", "#ff8000"},
                            {"floats", Value::Object{{"_ReflectionStrength", 0.4}}},
                            {"blend", "alpha"}};
    auto m = Material::fromValue(v, engine, "lane");
    ASSERT_TRUE(m.ok()) << m.error();
    // Hex 80 is 128, so green comes out as 128 / 255, about 0.502.
    EXPECT_NEAR((*m)->colour().g, 128 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ((*m)->getFloat("_ReflectionStrength"), 0.4f);
    EXPECT_EQ((*m)->blend(), BlendMode::Alpha);
    // The description names no queue, so this value is derived, and only its lower bound is
    // pinned.
    EXPECT_GE((*m)->queue(), 2500);
    // Texture properties are those the shader declares.
    EXPECT_TRUE((*m)->hasProperty("_ReflectionTex"));
    EXPECT_TRUE((*m)->hasProperty("_MainTex"));
    EXPECT_FALSE((*m)->hasProperty("_Nothing"));

    // Each description has a single fault, and the error must quote the word that identifies it.
    struct Bad {
        Value v;
        const char* says;
    } bad[] = {
        {Value::Object{{"shader", "nosuch"}}, "nosuch"},
        {Value::Object{{"blend", "glow"}}, "blend"},
        {Value::Object{{"mainTexture", "textures/missing"}}, "textures/missing"},
        {Value::Object{{"shine", 1}}, "shine"},
    };
    for (const Bad& b : bad) {
        auto r = Material::fromValue(b.v, engine, "m");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(b.says), std::string::npos) << r.error();
    }
}

TEST(Material, TextureSlotsAndRendererInstances) {
    Engine engine(headless());
    auto shader = loadResourceFor<Shader>(engine, "standard");
    ASSERT_TRUE(shader.ok()) << shader.error();
    auto shared = Material::create(*shader);
    auto rt = RenderTexture::create(64, 64);
    shared->setTexture("_ReflectionTex", rt);
    // The same slot name is read through two getters: a render texture shows up in one and leaves
    // the other null.
    EXPECT_EQ(shared->renderTexture("_ReflectionTex"), rt);
    EXPECT_EQ(shared->texture("_ReflectionTex"), nullptr);
    auto tex = Texture::createRgba(2, 2, nullptr);
    shared->setMainTexture(tex);
    EXPECT_EQ(shared->mainTexture(), tex);

    auto scene = engine.newScene("s");
    MeshRenderer& r = scene->createNode("n").addComponent<MeshRenderer>();
    r.sharedMaterials = {shared};
    // The first call gives the renderer its own copy, which starts with the shared material's
    // texture.
    auto own = r.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(r.material(), own); // made once
    own->setColour({1, 0, 0, 1});
    EXPECT_EQ(shared->colour(), Vec4(1)); // the shared one is untouched
    EXPECT_EQ(own->mainTexture(), tex);
}

TEST(Texture, UpdateKeepsPixelsOnTheCpuAndClips) {
    std::vector<uint8_t> px(4 * 4 * 4, 0);
    auto t = Texture::createRgba(4, 4, px.data());
    uint8_t red[2 * 2 * 4];
    for (int i = 0; i < 4; ++i) {
        red[i * 4] = 255;
        red[i * 4 + 1] = red[i * 4 + 2] = 0;
        red[i * 4 + 3] = 255;
    }
    // The 2x2 block at (3, 3) reaches column and row 4, outside a 4x4 picture, so three of its
    // four pixels must be dropped.
    t->update(3, 3, 2, 2, red); // only the bottom-right pixel lies inside
    // Byte (3 * 4 + 3) * 4 = 60 is the last pixel's red; byte 44 below is the pixel above it,
    // which must stay 0.
    EXPECT_EQ(t->pixels()[(3 * 4 + 3) * 4], 255);
    EXPECT_EQ(t->pixels()[(2 * 4 + 3) * 4], 0);
    EXPECT_EQ(t->glHandle(), 0u); // no context: nothing uploaded, no crash
    auto missing = Texture::loadFile("/nonexistent/picture.png");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("/nonexistent/picture.png"), std::string::npos);
}

class Particles : public ::testing::Test {
protected:
    Particles() : engine_(headless()), scene_(engine_.newScene("p")) {
        Node& n = scene_->createNode("fx");
        fx_ = &n.addComponent<ParticleEffect>();
        // With no steady rate, the count is exactly the burst. Equal range ends give every
        // particle the same lifetime and start speed.
        fx_->emissionRate = 0;
        fx_->burstCount = 50;
        fx_->lifetime = {1, 1};
        fx_->startSpeed = {2, 2};
        fx_->gravityModifier = 1;
        fx_->looping = false;
        fx_->duration = 0.5f;
        child_ = &n.createChild("child").addComponent<ParticleEffect>();
        child_->emissionRate = 20;
        // Ownership moves to the engine, but the Scene object stays where it is, so fx_ and child_
        // remain valid.
        engine_.setScene(std::move(scene_));
    }
    // Declared before scene_ because members initialise in this order and the scene is made from
    // the engine.
    Engine engine_;
    std::unique_ptr<Scene> scene_;
    ParticleEffect* fx_;
    ParticleEffect* child_;
};

TEST_F(Particles, BurstLifetimeGravityAndColourOverLife) {
    fx_->simulate(0.01f, false, true);
    ASSERT_EQ(fx_->particleCount(), 50u);
    EXPECT_EQ(child_->particleCount(), 0u); // children not advanced
    const Particle& p = fx_->particles()[0];
    // Gravity has already changed the speed by up to 9.81 * 0.01, about 0.1, hence the loose
    // tolerance.
    EXPECT_NEAR(glm::length(p.velocity), 2.0f, 0.2f);
    // This continues from 0.01 s to 0.5 s. Even a particle shot straight up at 2 ends near 2 - 4.9
    // = -2.9, below the bound of about -2.41.
    fx_->simulate(0.49f, false);
    // Gravity pulls every particle's vertical speed down by about g * t.
    for (const Particle& q : fx_->particles())
        EXPECT_LT(q.velocity.y, 2.0f - 9.81f * 0.45f);
    // At age 0.5 of a 1 s life, alpha is halfway through its fade.
    Vec4 mid = fx_->colourAt(fx_->particles()[0]);
    EXPECT_NEAR(mid.a, 0.5f, 0.02f);
    EXPECT_FALSE(fx_->isPlaying()); // a single cycle of 0.5 s
    // The total is now 1.1 s, past the 1 s lifetime, and the ended cycle emits no replacements.
    fx_->simulate(0.6f, false);
    EXPECT_EQ(fx_->particleCount(), 0u); // all lived their second
    fx_->restart();
    fx_->simulate(0.01f, false);
    EXPECT_EQ(fx_->particleCount(), 50u);
}

TEST_F(Particles, SimulateWithChildrenAndFrameAdvance) {
    fx_->simulate(0.5f, true, true);
    // 20 per second for 0.5 s gives 10, with one either way for rounding.
    EXPECT_NEAR(double(child_->particleCount()), 10.0, 1.0);
    // The frame advances effects by game time; at time scale 0 nothing moves.
    size_t before = child_->particleCount();
    engine_.time().timeScale = 0;
    engine_.frame(0.1f);
    EXPECT_EQ(child_->particleCount(), before);
    // Unscaled time ignores the zero time scale, so the next 0.1 s frame emits about two more.
    child_->unscaledTime = true;
    engine_.frame(0.1f);
    EXPECT_GT(child_->particleCount(), before);
}

} // namespace
} // namespace pv
