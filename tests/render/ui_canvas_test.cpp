// The sample canvas (every control kind and the game's Chinese texts) drawn offscreen through
// the real renderer, written to <build>/pictures/ui_canvas.png and checked pixel by pixel.
#include "picture_support.h"

#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace pv {
namespace {

class UiCanvasPicture : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 1136;

    void SetUp() override {
        auto run = pvtest::openPictureRun(W, H);
        ASSERT_TRUE(run.ok()) << run.error();
        engine_ = std::move(run->engine);
        off_ = std::move(run->offscreen);
        // The renderer has its shaders; the sample's scene and sprites are test fixtures.
        engine_->resources().setAssetsDir(PV_SOURCE_DIR "/tests/fixtures/assets");
        auto scene = loadScene(*engine_, "ui_sample");
        ASSERT_TRUE(scene.ok()) << scene.error();
        engine_->setScene(std::move(*scene));
        for (int i = 0; i < 3; ++i)
            engine_->frame(pv::kHeadlessFrameStep);
        pixels_ = off_->readPixels();
        ASSERT_TRUE(off_->savePng(pvtest::picturePath("ui_canvas")).ok());
    }
    void TearDown() override {
        off_.reset();
        engine_.reset();
    }

    // Pixel at (x, y) from the bottom-left corner.
    glm::ivec3 at(int x, int y) const {
        const uint8_t* p = &pixels_[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    glm::ivec3 at(Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
    UiRect bounds(const char* path) const {
        Node* n = engine_->scene()->find(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? n->getComponent<RectTransform>()->geometry().screenBounds() : UiRect{};
    }
    static bool near(glm::ivec3 a, glm::ivec3 b, int tol = 24) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    int count(const UiRect& r, const std::function<bool(glm::ivec3)>& pred) const {
        int n = 0;
        for (int y = static_cast<int>(r.min.y) + 1; y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x) + 1; x < static_cast<int>(r.max.x); ++x)
                n += pred(at(x, y));
        return n;
    }
    // Bands of rows that hold dark (text) pixels: the number of drawn lines of text.
    int darkBands(const UiRect& r, int threshold) const {
        int bands = 0;
        bool inBand = false;
        for (int y = static_cast<int>(r.max.y) - 1; y > static_cast<int>(r.min.y); --y) {
            bool dark = false;
            for (int x = static_cast<int>(r.min.x) + 1; x < static_cast<int>(r.max.x) && !dark; ++x)
                dark = at(x, y).g < threshold;
            if (dark && !inBand) ++bands;
            inBand = dark;
        }
        return bands;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Offscreen> off_;
    std::vector<uint8_t> pixels_;
};

TEST_F(UiCanvasPicture, EveryControlKindDrawsWhereItIsLaidOut) {
    const glm::ivec3 background{0x20, 0x30, 0x40};
    EXPECT_TRUE(near(at(8, 568), background, 3));

    // Message box: the question in solid dark strokes on the light box, the detail wrapped
    // onto several lines inside the box.
    UiRect msg = bounds("Canvas/MessageBox/BG/Message");
    int solid = count(msg, [](glm::ivec3 c) { return c.g < 90; });
    int partial = count(msg, [](glm::ivec3 c) { return c.g >= 90 && c.g < 200; });
    EXPECT_GT(solid, 800) << "the question's strokes";
    EXPECT_LT(partial, solid * 2) << "text looks blurred";
    UiRect detail = bounds("Canvas/MessageBox/BG/Detail");
    EXPECT_GE(darkBands(detail, 140), 3);
    UiRect box = bounds("Canvas/MessageBox/BG");
    EXPECT_GT(box.min.y, 0);
    EXPECT_LT(box.min.y, detail.min.y);
    EXPECT_TRUE(near(at(box.min.x + 12, box.center().y), {0xf4, 0xf4, 0xf4}, 10));

    // Buttons: the yes button green, its label dark.
    UiRect yes = bounds("Canvas/MessageBox/BG/Buttons/Btn2");
    EXPECT_TRUE(near(at(yes.min.x + 14, yes.center().y), {0x8f, 0xd6, 0x94}, 16));
    EXPECT_GT(count(bounds("Canvas/MessageBox/BG/Buttons/Btn2/Text"), [](glm::ivec3 c) { return c.g < 110; }),
              100);

    // Input fields: the typed name in dark, the placeholder in light grey.
    EXPECT_GT(count(bounds("Canvas/NamePlayer1/Text"), [](glm::ivec3 c) { return c.g < 90; }), 150);
    UiRect hint = bounds("Canvas/NamePlayer2/Placeholder");
    EXPECT_GT(count(hint, [](glm::ivec3 c) { return c.g > 120 && c.g < 200; }), 300);
    EXPECT_EQ(count(hint, [](glm::ivec3 c) { return c.g < 90; }), 0);

    // Toggles: the check mark on the first, none on the second.
    auto white = [](glm::ivec3 c) { return c.r > 220 && c.g > 220 && c.b > 220; };
    EXPECT_GT(count(bounds("Canvas/SoundToggle/Box/Check"), white), 150);
    EXPECT_EQ(count(bounds("Canvas/CheersToggle/Box/Check"), white), 0);

    // Slider at 0.6: filled to the left of the value, track colour to the right, knob at 0.6.
    UiRect track = bounds("Canvas/MusicSlider/Track");
    float cy = track.center().y;
    EXPECT_TRUE(near(at(track.min.x + 0.3f * track.width(), cy), {0xf0, 0xb4, 0x29}));
    EXPECT_TRUE(near(at(track.min.x + 0.85f * track.width(), cy), {0x5a, 0x64, 0x70}));
    EXPECT_TRUE(near(at(track.min.x + 0.6f * track.width(), cy), {255, 255, 255}, 20));

    // Radial fill of 0.7 clockwise from the top: the upper-left eighth is still empty.
    UiRect ring = bounds("Canvas/LoadingRound");
    Vec2 c = ring.center();
    float r = ring.width() * 0.2f;
    const glm::ivec3 amber{0xf0, 0xb4, 0x29};
    EXPECT_TRUE(near(at(c + Vec2(r, 0)), amber));
    EXPECT_TRUE(near(at(c + Vec2(0, -r)), amber));
    EXPECT_TRUE(near(at(c + Vec2(-r, r) * 0.7f), background, 3));

    // Bar filled to 45 %.
    UiRect bar = bounds("Canvas/LoadingBack");
    EXPECT_TRUE(near(at(bar.min.x + 0.2f * bar.width(), bar.center().y), {0x8f, 0xd6, 0x94}, 4));
    EXPECT_TRUE(near(at(bar.min.x + 0.8f * bar.width(), bar.center().y), {0x10, 0x18, 0x20}, 4));

    // Raw image of the picture's left half (one whole disc), tinted.
    UiRect pic = bounds("Canvas/Picture");
    EXPECT_TRUE(near(at(pic.center()), {0xff, 0x80, 0x80}, 6));
    EXPECT_TRUE(near(at(pic.min.x + 2, pic.center().y), background, 3));

    // The computer's turn line in white over the background.
    EXPECT_GT(count(bounds("Canvas/BottomBlinkingText"), [](glm::ivec3 c) { return c.r > 150; }), 200);
}

} // namespace
} // namespace pv
