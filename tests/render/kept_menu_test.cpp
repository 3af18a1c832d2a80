// The menus keep their picture while only particles move: each kept frame must look as the same
// moment drawn in full, a change (a press, an entrance, a typed letter) must show in the very next
// frame, and a still menu must cost fewer draws, none at all once nothing moves.
// Writes <build>/pictures/kept_*.png.
#include "picture_support.h"

#include "platform/app/frame_drawer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// How far a kept picture may stray from the same moment drawn in full: the controls are blended
// once over the particles instead of one by one, which rounds a level differently at most.
constexpr int kRounding = 2;

class KeptMenu : public pvtest::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        if (HasFatalFailure()) return;
        engine->setDrawer(pv::frameDrawer(
            offscreen->renderer(), {}, [] { glFinish(); }, &drawn));
        full = pv::frameDrawer(
            offscreen->renderer(), {}, [] { glFinish(); }, nullptr, false);
        settle();
    }
    // Frames until the last few were drawn from the kept picture.
    void untilKept() {
        int kept = 0;
        for (int i = 0; i < 120 && kept < 3; ++i) {
            frames(1);
            kept = drawn.keptPicture ? kept + 1 : 0;
        }
        ASSERT_EQ(kept, 3) << "the settled menu is never drawn from its kept picture";
    }
    // This very moment drawn in full, without the kept picture (nothing advances).
    std::vector<uint8_t> fullPicture() {
        full(*engine->scene());
        return offscreen->readPixels();
    }
    // The largest difference of a colour channel between two pictures.
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int d = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (i % 4 != 3) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
        return d;
    }
    // Pixels inside an element's rectangle that differ clearly between two pictures.
    int changedOver(const std::string& element, const std::vector<uint8_t>& a,
                    const std::vector<uint8_t>& b) {
        const pv::UiRect r =
            engine->scene()->find(element)->getComponent<pv::RectTransform>()->geometry().screenBounds();
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Rows of the pictures run from the top; the layout counts from the bottom.
                if (!r.contains({float(x) + 0.5f, float(H - y) - 0.5f})) continue;
                const size_t i = (size_t(y) * W + size_t(x)) * 4;
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d = std::max(d, std::abs(int(a[i + k]) - int(b[i + k])));
                n += d > 24;
            }
        return n;
    }
    pv::Vec2 centreOf(const std::string& element) {
        return engine->scene()
            ->find(element)
            ->getComponent<pv::RectTransform>()
            ->geometry()
            .screenBounds()
            .center();
    }
    pv::ParticleEffect* menuParticles() {
        pv::Node* node = engine->scene()->find("cameraUI/menuParticle");
        return node ? node->getComponent<pv::ParticleEffect>() : nullptr;
    }

    pv::FrameDrawState drawn;
    std::function<void(pv::Scene&)> full;
};

TEST_F(KeptMenu, AKeptFrameLooksAsTheSameMomentDrawnInFull) {
    // The menu's own drifting lights, then quick sparks that vanish at full strength: none may
    // leave a trail, none may be cut off.
    pv::ParticleEffect* fx = menuParticles();
    ASSERT_NE(fx, nullptr);
    for (const bool sparks : {false, true}) {
        SCOPED_TRACE(sparks ? "sparks" : "drifting lights");
        if (sparks) {
            fx->startSpeed = {3, 6};
            fx->endColour = fx->startColour;
            fx->restart();
        }
        untilKept();
        for (int moment = 1; moment <= 4; ++moment) {
            frames(30);
            ASSERT_TRUE(drawn.keptPicture);
            const std::vector<uint8_t> kept = offscreen->readPixels();
            if (moment == 1) {
                ASSERT_TRUE(
                    offscreen->savePng(pvtest::picturePath(sparks ? "kept_sparks" : "kept_main_menu")).ok());
            }
            EXPECT_LE(largestDifference(kept, fullPicture()), kRounding)
                << "after " << moment * 30 << " frames";
        }
    }
}

// Each change is made on a menu drawn from its kept picture; the frame after it must show it.
TEST_F(KeptMenu, AChangeShowsInTheVeryNextFrame) {
    struct Change {
        const char* name;
        const char* screen;
        const char* shownOver; // an element whose rectangle the change redraws
        std::function<void()> make;
    };
    pv::Input& input = engine->input();
    const Change changes[] = {
        {"a press", "MainMenu", "Canvas/MainMenu/PlayBtn",
         [&] { input.pointerDown(centreOf("Canvas/MainMenu/PlayBtn")); }},
        {"an entrance", "MainMenu", "Canvas/MainMenu/PlayBtn", [&] { game->switchScreen("Settings"); }},
        {"a letter typed", "EnterName", "Canvas/EnterName/NamePlayer1",
         [&] {
             input.text({pv::TextInputEvent::Kind::Text, "W"});
         }},
        // The same triangles over a picture that changed in place.
        {"a picture painted over", "MainMenu", "Canvas/BG",
         [&] {
             const std::shared_ptr<pv::Texture>& picture =
                 engine->scene()->find("Canvas/BG")->getComponent<pv::Image>()->sprite->texture();
             std::vector<uint8_t> red;
             for (int i = 0; i < picture->width() * 32; ++i)
                 red.insert(red.end(), {200, 30, 30, 255});
             picture->update(0, 0, picture->width(), 32, red.data());
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        if (mainScript::curScreen != change.screen) {
            game->switchScreen(change.screen);
            settle();
        }
        if (std::string(change.name) == "a letter typed") {
            // Focused first, by a press of its own.
            const pv::Vec2 at = centreOf(change.shownOver);
            input.pointerDown(at);
            frames(1);
            input.pointerUp(at);
            frames(1);
            auto* field = engine->scene()->find(change.shownOver)->getComponent<pv::InputField>();
            ASSERT_TRUE(field && field->isFocused());
        }
        untilKept();
        const std::vector<uint8_t> before = offscreen->readPixels();
        change.make();
        frames(1);
        const std::vector<uint8_t> after = offscreen->readPixels();
        const int changed = changedOver(change.shownOver, before, after);
        EXPECT_GT(changed, 100) << "the change does not show";
        EXPECT_LE(largestDifference(after, fullPicture()), kRounding);
        // Let go away from every control: a press ends without a click.
        input.pointerMove({2, 2});
        input.pointerUp({2, 2});
        frames(1);
    }
}

TEST_F(KeptMenu, AStillMenuDrawsLessAndNothingOnceNothingMoves) {
    // The menu's entrance: every frame drawn in full.
    game->switchScreen("About");
    settle();
    game->switchScreen("MainMenu");
    frames(2);
    ASSERT_FALSE(drawn.keptPicture);
    const int fullDraws = offscreen->renderer().stats().drawCalls;
    untilKept();
    const int keptDraws = offscreen->renderer().stats().drawCalls;
    // The backdrop and the controls again where particles are, the particles, the copy shown.
    EXPECT_LE(keptDraws, 4);
    EXPECT_LT(keptDraws, fullDraws);
    // Without particles nothing changes: nothing is drawn and the screen keeps its picture.
    pv::ParticleEffect* fx = menuParticles();
    ASSERT_NE(fx, nullptr);
    fx->stop();
    fx->clear();
    frames(2);
    const std::vector<uint8_t> still = offscreen->readPixels();
    frames(1);
    EXPECT_FALSE(drawn.drewScreen);
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 0);
    EXPECT_LE(largestDifference(still, fullPicture()), kRounding);
    // One frame of another label and then the kept one again: that frame's picture must go.
    // (Letters drawn already: a new one would change a glyph page, which is a change of its own.)
    pv::Text* label = engine->scene()->find("Canvas/MainMenu/PlayBtn/Text")->getComponent<pv::Text>();
    const std::string text = label->text;
    label->text = engine->scene()->find("Canvas/MainMenu/AboutBtn/Text")->getComponent<pv::Text>()->text;
    frames(1);
    EXPECT_GT(changedOver("Canvas/MainMenu/PlayBtn", still, offscreen->readPixels()), 100);
    label->text = text;
    frames(1);
    EXPECT_TRUE(drawn.keptPicture);
    EXPECT_LE(largestDifference(still, offscreen->readPixels()), kRounding) << "the other label stays";
}

} // namespace
