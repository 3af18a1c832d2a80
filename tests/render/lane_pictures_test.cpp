// The real lane drawn as a player sees it, with multisampling off and on, its pins' edges smoothed
// by either kind of anti-aliasing, and the pin deck under the key light with and without its
// shadows, its pins lit in one draw or two (pictures/lane_msaa_*.png, lane_aa_*.png, deck_*.png).
#include "picture_support.h"

#include "match/ExtensionMethods.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

std::string shaderText(const std::string& file) {
    std::ifstream in(PV_SOURCE_DIR "/assets/shaders/" + file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A lit shader ("standard", "reflective") with its sources rewritten: the key light never taken
// in an item's own draw (every item then gets it in the key light's pass), or taken in every
// draw, at every pixel, with no pass (and no rectangle) at all.
enum class KeyLightIn { Pass, EveryDraw };
std::shared_ptr<pv::Shader> keyLightTakenIn(const std::string& name, KeyLightIn where) {
    auto expand = [where](std::string text) {
        for (const char* part : {"standard.vert", "lights.glsl", "surface.glsl"})
            text = std::regex_replace(text, std::regex("#include \"" + std::string(part) + "\""),
                                      shaderText(part));
        if (where == KeyLightIn::Pass)
            return std::regex_replace(text, std::regex("WITH_KEY_LIGHT"), "NEVER_DEFINED");
        text = std::regex_replace(text, std::regex("defined\\(WITH_KEY_LIGHT\\)"), "1");
        text = std::regex_replace(text, std::regex("#ifdef WITH_KEY_LIGHT"), "#if 1");
        return std::regex_replace(text, std::regex("KEY_LIGHT_PASS"), "NEVER_DEFINED");
    };
    return pv::Shader::fromSource(name + "_rewritten", expand(shaderText(name + ".vert")),
                                  expand(shaderText(name + ".frag")));
}

class LanePictures : public pvtest::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        startSinglePlayerGame();
    }
    pv::GraphicsSettings& gfx() { return pv::graphicsSettings(*engine); }
    // One more frame, its pixels kept, and written as a picture when named.
    std::vector<uint8_t> shoot(const std::string& name = "") {
        frames(1);
        if (!name.empty()) {
            EXPECT_TRUE(offscreen->savePng(pvtest::picturePath(name)).ok());
        }
        return offscreen->readPixels();
    }
    static int brightness(const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
    }
    // The screen box (top-left origin) around a world box.
    glm::ivec4 screenBox(pv::Vec3 lo, pv::Vec3 hi) const {
        int x0 = W, y0 = H, x1 = 0, y1 = 0;
        for (int i = 0; i < 8; ++i) {
            pv::Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            pv::Vec3 s = game->cameraObjCamera->worldToScreenPoint(c);
            x0 = std::min(x0, int(s.x));
            x1 = std::max(x1, int(s.x));
            y0 = std::min(y0, H - 1 - int(s.y));
            y1 = std::max(y1, H - 1 - int(s.y));
        }
        return {std::clamp(x0, 0, W - 1), std::clamp(y0, 0, H - 1), std::clamp(x1, 0, W - 1),
                std::clamp(y1, 0, H - 1)};
    }
    // The ball laid on the lane just short of the pins; the camera comes down the lane to it.
    void ballBeforeThePins() {
        game->shotStarted = true;
        game->thisRigidbody->setVelocity(pv::Vec3(0));
        game->thisRigidbody->setPosition({0, 1, 93});
        frames(150);
        game->thisRigidbody->setVelocity(pv::Vec3(0));
        game->thisRigidbody->setPosition({0, 1, 93});
        frames(2);
        engine->time().timeScale = 0; // held still: the camera has come to rest, nothing moves
        frames(1);
    }
};

TEST_F(LanePictures, MultisamplingSmoothsEdgesAndLeavesSurfacesAlone) {
    gfx().msaaSamples = 1;
    auto plain = shoot("lane_msaa_off");
    EXPECT_EQ(offscreen->renderer().samplesPerPixel(), 1);
    gfx().msaaSamples = 4;
    auto smooth = shoot("lane_msaa_on");
    EXPECT_EQ(offscreen->renderer().samplesPerPixel(), 4);

    int edges = 0, flat = 0, flatChanged = 0;
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            int lo = 255, hi = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int b = brightness(plain, x + dx, y + dy);
                    lo = std::min(lo, b);
                    hi = std::max(hi, b);
                }
            const int change = std::abs(brightness(plain, x, y) - brightness(smooth, x, y));
            if (hi - lo < 6) {
                ++flat;
                flatChanged += change > 6;
            } else {
                edges += change > 20;
            }
        }
    // The ball's rim, the pins, the gutters and the interface's corners come out different...
    EXPECT_GT(edges, 300);
    // ...and the insides of surfaces stay as they were.
    ASSERT_GT(flat, W * H / 4);
    EXPECT_LT(flatChanged, flat / 100);
}

TEST_F(LanePictures, PinEdgesAreSmoothedByEitherKindOfAntiAliasing) {
    gfx().msaaSamples = 1;
    gfx().fxaa = false;
    const auto plain = shoot("lane_aa_off");
    EXPECT_FALSE(offscreen->renderer().smoothedEdges());
    // The rack on screen: the box around every pin's drawn bounds.
    glm::ivec4 rack{W, H, 0, 0};
    for (pv::Node* p : game->pinsArray) {
        const pv::Bounds b = p->getComponent<pv::MeshRenderer>()->worldBounds();
        const glm::ivec4 box = screenBox(b.min, b.max);
        rack = {std::min(rack.x, box.x), std::min(rack.y, box.y), std::max(rack.z, box.z),
                std::max(rack.w, box.w)};
    }
    ASSERT_GT(rack.z - rack.x, 20);
    ASSERT_GT(rack.w - rack.y, 10);
    const struct {
        const char* name;
        int samples;
        bool fxaa;
    } modes[] = {{"lane_aa_fxaa", 1, true}, {"lane_aa_msaa", 4, false}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        gfx().msaaSamples = mode.samples;
        gfx().fxaa = mode.fxaa;
        const auto smooth = shoot(mode.name);
        EXPECT_EQ(offscreen->renderer().smoothedEdges(), mode.fxaa);
        EXPECT_EQ(offscreen->renderer().samplesPerPixel(), mode.samples);
        // A pin's outline against the dark pit, hard in the plain picture: smoothed pixels take a
        // value between their neighbours'; inside a pin or the pit nothing changes.
        int steps = 0, softened = 0, flat = 0, flatChanged = 0;
        for (int y = std::max(rack.y, 1); y <= std::min(rack.w, H - 2); ++y)
            for (int x = std::max(rack.x, 1); x <= std::min(rack.z, W - 2); ++x) {
                const int left = brightness(plain, x - 1, y), right = brightness(plain, x + 1, y);
                const int here = brightness(plain, x, y), now = brightness(smooth, x, y);
                if (std::abs(left - right) >= 60) {
                    ++steps;
                    const int lo = std::min(left, right), hi = std::max(left, right);
                    softened += std::abs(now - here) > 8 && now > lo + 8 && now < hi - 8;
                } else if (std::max({std::abs(left - here), std::abs(right - here)}) < 4 &&
                           std::abs(brightness(plain, x, y - 1) - here) < 4 &&
                           std::abs(brightness(plain, x, y + 1) - here) < 4) {
                    ++flat;
                    flatChanged += std::abs(now - here) > 6;
                }
            }
        ASSERT_GT(steps, 100);
        EXPECT_GT(softened, steps / 8) << softened << " of " << steps << " outline pixels softened";
        ASSERT_GT(flat, 100);
        EXPECT_LT(flatChanged, flat / 20);
    }
}

// The lane and its surroundings take the main light per vertex and the key light per pixel: the
// same picture as lit wholly per pixel, down the lane while aiming and on the deck in the key
// light's pool, with its shadows and the lane's reflection.
TEST_F(LanePictures, StaticSurfacesLitPerVertexLookAsLitPerPixel) {
    gfx().fxaa = false; // compared pixel for pixel
    std::vector<pv::MeshRenderer*> fixed;
    for (pv::MeshRenderer* r : engine->scene()->system<pv::RenderWorld>().renderers)
        if (r->staticLighting) fixed.push_back(r);
    ASSERT_GE(fixed.size(), 5u) << "the lanes, the approach and the floor between them";
    auto compare = [&](const std::string& name) {
        SCOPED_TRACE(name);
        const auto cheap = shoot(name + "_static");
        for (pv::MeshRenderer* r : fixed)
            r->staticLighting = false;
        const auto exact = shoot(name + "_per_pixel");
        for (pv::MeshRenderer* r : fixed)
            r->staticLighting = true;
        int unlike = 0, worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int d = std::abs(brightness(cheap, x, y) - brightness(exact, x, y));
                worst = std::max(worst, d);
                unlike += d > 3;
            }
        // The main light's highlight, left out, faces away from the player: a level or two on
        // the gutters' curve at most.
        EXPECT_LT(unlike, W * H / 200) << "worst difference " << worst;
    };
    compare("lane_lighting");
    ballBeforeThePins();
    compare("deck_lighting");
}

TEST_F(LanePictures, DeckShadowsDarkenOnlyAndTheBallCastsOneShadow) {
    // Compared pixel for pixel: edge smoothing would turn a rounding step into a blend.
    gfx().fxaa = false;
    ballBeforeThePins();
    const int drawsBefore = offscreen->renderer().shadowMapDraws();
    auto lit = shoot("deck_shadows");
    auto again = shoot();
    // Nothing moved: the shadow map is not drawn again, and the deck looks the same.
    EXPECT_EQ(offscreen->renderer().shadowMapDraws(), drawsBefore);
    // A standing pin trembling in the physics by a fraction of a millimetre changes nothing.
    pv::Node& pin = *game->pinsArray[4];
    pin.setPosition(pin.position() + pv::Vec3(0.0002f, 0, 0));
    frames(1);
    EXPECT_EQ(offscreen->renderer().shadowMapDraws(), drawsBefore);
    const glm::ivec4 deck = screenBox({-5, 0, 93.5f}, {5, 0, 105});
    int changed = 0;
    for (int y = deck.y; y <= deck.w; ++y)
        for (int x = deck.x; x <= deck.z; ++x)
            changed += brightness(lit, x, y) != brightness(again, x, y);
    EXPECT_EQ(changed, 0);

    gfx().shadows = false;
    auto unshadowed = shoot("deck_no_shadows");
    gfx().shadows = true;
    pv::Node* blob = engine->scene()->find("ballShadow/blob");
    ASSERT_NE(blob, nullptr);
    blob->setActive(false);
    auto realOnly = shoot("deck_real_shadow_only");
    blob->setActive(true);

    int darker = 0, brighter = 0, n = 0;
    for (int y = deck.y; y <= deck.w; ++y)
        for (int x = deck.x; x <= deck.z; ++x) {
            const int d = brightness(lit, x, y) - brightness(unshadowed, x, y);
            darker += d < -12;
            brighter += d > 6;
            ++n;
        }
    ASSERT_GT(n, 2000);
    EXPECT_GT(darker, 300) << "the pins' shadows on the deck";
    EXPECT_LT(brighter, n / 100) << "a shadow only takes light away";

    // In front of the ball both its shadows fall: together they are as dark as the darker of
    // the two, not darker.
    const glm::ivec4 front = screenBox({-0.8f, 0, 91.8f}, {0.8f, 0, 92.6f});
    int both = 0, tooDark = 0;
    for (int y = front.y; y <= front.w; ++y)
        for (int x = front.x; x <= front.z; ++x) {
            const int merged = brightness(lit, x, y);
            const int darkest = std::min(brightness(unshadowed, x, y), brightness(realOnly, x, y));
            ++both;
            tooDark += merged < darkest - 6;
        }
    ASSERT_GT(both, 50);
    EXPECT_EQ(tooDark, 0);

    // The pins take the key light in their own draw; drawn again in the key light's pass instead,
    // they look the same.
    auto drawnOnce = shoot();
    const int oneDrawEach = offscreen->renderer().stats().drawCalls;
    auto twoPasses = keyLightTakenIn("standard", KeyLightIn::Pass);
    for (pv::Node* p : game->pinsArray)
        for (auto& m : p->getComponent<pv::MeshRenderer>()->sharedMaterials)
            m->setShader(twoPasses);
    auto drawnTwice = shoot("deck_pins_in_two_passes");
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, oneDrawEach + int(game->pinsArray.size()));
    int unlike = 0, worst = 0;
    for (size_t i = 0; i < drawnOnce.size(); ++i) {
        const int d = std::abs(int(drawnOnce[i]) - int(drawnTwice[i]));
        worst = std::max(worst, d);
        unlike += d > 2; // the second pass rounds to 8 bits once more
    }
    EXPECT_EQ(unlike, 0) << "worst difference " << worst;

    // The ball rolls on: its shadow goes with it and the map is drawn again.
    engine->time().timeScale = 1;
    game->thisRigidbody->setPosition({1.5f, 1, 93});
    frames(1);
    EXPECT_GT(offscreen->renderer().shadowMapDraws(), drawsBefore);
}

// The lane, the floor and the walls under the key light get it in its pass, inside the screen
// rectangle where its pyramid meets them: the same picture as the light computed at every pixel
// of their own draws, its pool, the pins' shadows and the reflection included, with no lit pixel
// left outside the rectangle.
TEST_F(LanePictures, TheKeyLightsPassOverTheLaneLooksAsTheLightAtEveryPixel) {
    gfx().fxaa = false; // compared pixel for pixel
    ballBeforeThePins();
    const auto inPass = shoot("deck_key_light_in_pass");
    pv::Node* key = engine->scene()->find("deckLight");
    ASSERT_NE(key, nullptr);
    key->setActive(false);
    const auto unlit = shoot();
    key->setActive(true);

    // The static surfaces drawn with the key light in every draw, then given their own back.
    std::map<std::string, std::shared_ptr<pv::Shader>> rewritten;
    std::vector<std::pair<pv::Material*, std::shared_ptr<pv::Shader>>> kept;
    for (pv::MeshRenderer* r : engine->scene()->system<pv::RenderWorld>().renderers) {
        if (!r->staticLighting) continue;
        for (auto& m : r->sharedMaterials) {
            // Labelled by the path of its files: ".../shaders/standard".
            const std::string name =
                m && m->shader() ? std::filesystem::path(m->shader()->label()).filename().string() : "";
            if (name != "standard" && name != "reflective") continue;
            if (!rewritten[name]) rewritten[name] = keyLightTakenIn(name, KeyLightIn::EveryDraw);
            kept.emplace_back(m.get(), m->shader());
            m->setShader(rewritten[name]);
        }
    }
    ASSERT_EQ(rewritten.size(), 2u) << "the lane's reflective top and the standard surfaces";
    const auto everywhere = shoot("deck_key_light_everywhere");
    for (auto& [m, shader] : kept)
        m->setShader(shader);

    int unlike = 0, worst = 0;
    for (size_t i = 0; i < inPass.size(); ++i) {
        const int d = std::abs(int(inPass[i]) - int(everywhere[i]));
        worst = std::max(worst, d);
        unlike += d > 2; // the pass rounds to 8 bits once more
    }
    // A few pixels differ by a level or two more where two surfaces meet at one depth: the pass
    // lights the one behind over the one in front as well.
    EXPECT_LT(unlike, W * H / 1000) << "worst difference " << worst;
    EXPECT_LE(worst, 6);

    // The pool itself: the deck, the pins on it and the ball are brighter in it.
    const glm::ivec4 deck = screenBox({-2.0f, 0, 94}, {2.0f, 0, 101});
    int pool = 0, n = 0;
    for (int y = deck.y; y <= deck.w; ++y)
        for (int x = deck.x; x <= deck.z; ++x, ++n)
            pool += brightness(inPass, x, y) > brightness(unlit, x, y) + 8;
    ASSERT_GT(n, 500);
    EXPECT_GT(pool, n / 3) << pool << " of " << n << " pixels lit by the key light";
}

} // namespace
