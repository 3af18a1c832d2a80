// What keys show a player: the focus ring around the focused control on the menus (in both
// languages; gone once the pointer is used) and the power meter filling on the lane while Space
// is held. Written to <build>/pictures/keys_*.png.
#include "picture_support.h"

#include "platform/input/input.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/rect_transform.h"
#include "support/key_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Key = pv::InputEvent::Key;

class KeyPictures : public pvtest::GameSceneTest {
protected:
    void key(Key k, bool down) { pvtest::queueKey(engine->input(), k, down); }
    void tap(Key k) {
        key(k, true);
        key(k, false);
        frames(1);
    }
    pv::UiRect boundsOf(const std::string& path) {
        return engine->scene()->find(path)->getComponent<pv::RectTransform>()->geometry().screenBounds();
    }
    // Share of the pixels (screen coordinates, y up) that take, among those of the picture that
    // are close to the colour.
    template <class Take>
    float shareNear(const std::vector<uint8_t>& px, Take take, int r, int g, int b) {
        int in = 0, near = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!take(float(x) + 0.5f, float(H - y) - 0.5f)) continue;
                ++in;
                const size_t i = (size_t(y) * W + size_t(x)) * 4;
                near +=
                    std::abs(px[i] - r) < 40 && std::abs(px[i + 1] - g) < 40 && std::abs(px[i + 2] - b) < 40;
            }
        return in ? float(near) / float(in) : 0.0f;
    }
    // The ring's band, from 4 to 7 pixels outside the rectangle (it is 3.4 to 7.6 at this
    // size); sidesOnly: its left and right parts by the middle, which no neighbour above or
    // below reaches.
    float ringShare(const std::vector<uint8_t>& px, const pv::UiRect& r, bool sidesOnly = false) {
        const float quarter = (r.max.y - r.min.y) / 4;
        return shareNear(
            px,
            [&](float x, float y) {
                const bool outer = x > r.min.x - 7 && x < r.max.x + 7 && y > r.min.y - 7 && y < r.max.y + 7;
                const bool inner = x > r.min.x - 4 && x < r.max.x + 4 && y > r.min.y - 4 && y < r.max.y + 4;
                const bool side = y > r.min.y + quarter && y < r.max.y - quarter;
                return outer && !inner && (!sidesOnly || side);
            },
            255, 224, 64);
    }
};

TEST_F(KeyPictures, TheFocusRingShowsOnTheFocusedControlInBothLanguages) {
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        pv::Catalogue::of(*engine).setRunLanguage(lang);
        game->applyLanguage(lang);
        game->switchScreen("Settings");
        settle();
        game->switchScreen("MainMenu");
        settle();
        // Down from the first control: the second button has the ring, the first none.
        tap(Key::Down);
        frames(2);
        const std::string name = std::string("keys_focus_ring_") + lang;
        ASSERT_TRUE(offscreen->savePng(pvtest::picturePath(name)).ok());
        const std::vector<uint8_t> px = offscreen->readPixels();
        EXPECT_GT(ringShare(px, boundsOf("Canvas/MainMenu/HighScoresBtn")), 0.6f);
        EXPECT_LT(ringShare(px, boundsOf("Canvas/MainMenu/PlayBtn"), true), 0.05f);
        EXPECT_LT(ringShare(px, boundsOf("Canvas/MainMenu/StatsBtn"), true), 0.05f);

        // On the settings a toggle's ring goes round its box and its label.
        game->switchScreen("Settings");
        settle();
        tap(Key::Down);
        frames(2);
        ASSERT_TRUE(offscreen->savePng(pvtest::picturePath(name + "_settings")).ok());
        EXPECT_GT(ringShare(offscreen->readPixels(), boundsOf("Canvas/Settings/CheersToggle")), 0.6f);

        // The pointer in use: no ring until a key again.
        engine->input().pointerDown({2, 2});
        engine->input().pointerUp({2, 2});
        frames(2);
        EXPECT_LT(ringShare(offscreen->readPixels(), boundsOf("Canvas/Settings/CheersToggle")), 0.1f);
    }
}

TEST_F(KeyPictures, ThePowerMeterFillsWhileSpaceIsHeld) {
    startSinglePlayerGame();
    // The hook style, whose curve Right sets while Space is held, shows under the meter.
    game->spinAfterThrow = false;
    const std::string fill = "Canvas/InGame/PowerMeter/Fill";
    key(Key::Space, true);
    key(Key::Right, true);
    // Half a second of the one-second fill.
    frames(30);
    ASSERT_TRUE(offscreen->savePng(pvtest::picturePath("keys_power_meter")).ok());
    const std::vector<uint8_t> px = offscreen->readPixels();
    const pv::UiRect r = boundsOf(fill);
    const float mid = r.min.y + (r.max.y - r.min.y) * game->keyPower();
    EXPECT_NEAR(game->keyPower(), 0.5f, 0.05f);
    auto lower = [&](float x, float y) { return r.contains({x, y}) && y < mid - 3; };
    auto upper = [&](float x, float y) { return r.contains({x, y}) && y > mid + 3; };
    EXPECT_GT(shareNear(px, lower, 0xff, 0xb0, 0x20), 0.9f) << "the filled part is not orange";
    EXPECT_LT(shareNear(px, upper, 0xff, 0xb0, 0x20), 0.05f) << "the empty part is filled";
    // Half the hook's range to the right: the bar's right half, its first half filled.
    const pv::UiRect hook = boundsOf("Canvas/InGame/PowerMeter/Hook");
    const float mx = (hook.min.x + hook.max.x) / 2, quarter = (hook.max.x - hook.min.x) / 4;
    auto band = [&](float x0, float x1) {
        return [&, x0, x1](float x, float y) {
            return x > x0 && x < x1 && y > hook.min.y + 6 && y < hook.max.y - 6;
        };
    };
    EXPECT_GT(shareNear(px, band(mx + 3, mx + quarter - 3), 0x4a, 0xd0, 0xff), 0.9f)
        << "no curve to the right";
    EXPECT_LT(shareNear(px, band(hook.min.x + 3, mx - 3), 0x4a, 0xd0, 0xff), 0.05f) << "a curve to the left";
    key(Key::Right, false);
    // Let go: the ball is thrown and the meter goes.
    key(Key::Space, false);
    frames(2);
    EXPECT_TRUE(game->shotStarted);
    EXPECT_LT(shareNear(offscreen->readPixels(), lower, 0xff, 0xb0, 0x20), 0.05f);
}

} // namespace
