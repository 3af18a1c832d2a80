// Pictures of an instant replay of a real pocket ball, drawn offscreen at 540 x 960: the Replay
// button on the scorecard, the approach from beside the lane, and the impact from the pin deck in
// slow motion with the numbers over it. Written to <build>/pictures/instant_replay_*.png.
#include "match/mainScript.h"
#include "picture_support.h"

#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

namespace {

struct Pixel {
    int r, g, b;
};

class InstantReplayPictures : public pvtest::GameSceneTest {
protected:
    void save(const std::string& name) {
        auto r = offscreen->savePng(pvtest::picturePath("instant_replay_" + name));
        ASSERT_TRUE(r.ok()) << r.error();
        pixels = offscreen->readPixels();
    }
    // x, y in pixels from the top-left of the picture.
    Pixel at(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in a box (top-left x0, y0, exclusive x1, y1) that pass a test.
    template <class F>
    int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    static bool white(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    static bool orange(Pixel p) { return p.r > 150 && p.g > 60 && p.g < 150 && p.b < 60; }
    const std::string& text(const std::string& path) {
        return engine->scene()->find(path)->getComponent<pv::Text>()->text;
    }
    std::vector<uint8_t> pixels;
};

TEST_F(InstantReplayPictures, TheImpactInSlowMotionWithTheNumbers) {
    startSinglePlayerGame();
    ThrowShape pocket;
    pocket.rise = 0.6f; // a slower ball: more of its way is seen from beside the lane
    pocket.sideways = 0.03f;
    ASSERT_TRUE(game->launchBall(pocket));
    for (int i = 0; i < 600 && !game->instantReplayBtnObj->activeInHierarchy(); ++i)
        frames(1);
    ASSERT_TRUE(game->instantReplayBtnObj->activeInHierarchy());
    frames(20); // the card has slid in
    save("offered");
    // The orange button under the card, left of its label (canvas 640 wide: scale 540/640).
    EXPECT_TRUE(orange(at(W / 2 - 90, static_cast<int>(318 * 0.84375f))));

    game->onClickInstantReplay();
    ASSERT_TRUE(game->instantReplayPlaying());
    frames(6);
    save("approach");
    EXPECT_GT(game->cameraObjTransform->position().x, 5.5f) << "not beside the lane";
    EXPECT_LT(game->cameraObjTransform->position().z, 85.0f) << "not beside the ball";
    EXPECT_FALSE(engine->scene()->find("Canvas/InstantReplay/SlowMark")->activeInHierarchy());
    // Over the lane: the band of numbers at the top, dark, with white lines of text.
    const Pixel band = at(8, 60);
    EXPECT_LT(band.r + band.g + band.b, 150) << band.r << "," << band.g << "," << band.b;
    EXPECT_GT(count(0, 55, W, 100, white), 200) << "no numbers over the replay";

    // Into the slowed second, just after the first contact.
    const ReplayTimeline& t = game->instantReplay().timeline();
    ASSERT_GE(t.slowFrom, 0.0f) << "the ball touched no pin";
    const float contactReal = t.slowFrom + 0.5f / replay::kSlowSpeed;
    // Moved on without drawing every frame on the way (the software renderer is slow), then drawn.
    game->instantReplay().advance(contactReal + 0.6f - game->instantReplay().realTime());
    frames(1);
    ASSERT_TRUE(game->instantReplayPlaying());
    save("impact");
    EXPECT_LT(
        glm::distance(game->cameraObjTransform->position(), pinDeckCamera(game->pinPosArray[0]).position),
        1e-3f)
        << "not on the pin deck";
    // The slow-motion mark: orange near the bottom.
    EXPECT_TRUE(orange(at(W / 2 - 130, H - 196))) << "no slow-motion mark";
    // The pins stand large in the middle of the deck's view: white wood over a good part of it.
    EXPECT_GT(count(W / 4, H / 3, W * 3 / 4, H * 2 / 3, white), 3000) << "no pins in view";
    // The numbers say what the recorded shot says.
    const ShotFacts& f = game->instantReplay().facts();
    ASSERT_TRUE(f.metRack);
    EXPECT_GT(f.speedKmh, 10.0f);
    EXPECT_NE(text("Canvas/InstantReplay/Band/Speed").find("km/h"), std::string::npos);
    EXPECT_NE(text("Canvas/InstantReplay/Band/Speed").find("mph"), std::string::npos);
    EXPECT_NE(text("Canvas/InstantReplay/Band/Board").find(std::to_string(f.board)), std::string::npos);
    EXPECT_NE(text("Canvas/InstantReplay/Band/FirstPin").find(std::to_string(f.firstPin)), std::string::npos);
    EXPECT_GT(count(0, 55, W, 240, white), 1500) << "the lines of numbers are not drawn";

    // Played out: the view behind the ball again.
    game->instantReplay().advance(t.realLength());
    frames(3);
    ASSERT_FALSE(game->instantReplayPlaying());
    save("after");
    EXPECT_LT(game->cameraObjTransform->position().x, 2.5f);
}

} // namespace
