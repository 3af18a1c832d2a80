// The splash scene: the logo fades in, the ring spins from the first frame, the game scene is
// loaded behind the progress bar and takes over only after the bar is full, 2.5 s at the earliest
// plus the fade to black.
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

TEST(Splash, LoadsTheGameSceneBehindAFullBarAndFadesToBlackFirst) {
    pv::EngineDesc d;
    d.headless = true;
    d.assetsDir = PV_SOURCE_DIR "/assets";
    pv::Engine engine(d);
    auto splash = pv::loadScene(engine, "splash");
    ASSERT_TRUE(splash.ok()) << splash.error();
    engine.setScene(std::move(*splash));
    pv::Node* ring = engine.scene()->find("Canvas/Parent/LoadingGroup/LoadingRound");
    auto* fade = engine.scene()->find("Canvas/Parent/BlackFade")->getComponent<pv::CanvasGroup>();
    auto* bar = engine.scene()
                    ->find("Canvas/Parent/LoadingGroup/LoadingBack/LoadingProgress")
                    ->getComponent<pv::Image>();
    const pv::Quat before = ring->rotation();
    engine.frame(pv::kHeadlessFrameStep);
    engine.frame(pv::kHeadlessFrameStep);
    EXPECT_NE(ring->rotation(), before) << "the ring turns from the first frame";

    int frames = 2;
    float fullestBar = 0, darkestAtSwitch = 0;
    // The load runs on its worker in real time; headless frames are much quicker than that.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (engine.scene()->name() != "1" && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fullestBar = std::max(fullestBar, bar->fillAmount);
        darkestAtSwitch = fade->alpha;
        engine.frame(pv::kHeadlessFrameStep);
        ++frames;
    }
    ASSERT_EQ(engine.scene()->name(), "1") << "the game scene took over";
    EXPECT_GE(frames, static_cast<int>((2.5f + 0.7f) * 60)) << "at least 2.5 s, then the fade";
    EXPECT_GT(fullestBar, 0.99f) << "the bar filled first";
    EXPECT_GT(darkestAtSwitch, 0.9f) << "the switch happens under black";
    engine.frame(pv::kHeadlessFrameStep);
    EXPECT_NE(engine.scene()->find("ball")->getComponent<mainScript>(), nullptr);
}

} // namespace

namespace {

// A game scene that does not parse: the splash says which file and why, and the run ends with a
// failure instead of a black screen for good.
TEST(Splash, AGameSceneThatDoesNotLoadEndsTheRunWithItsReason) {
    pv::EngineDesc d;
    d.headless = true;
    // The game's assets, but a scene "1" that is cut off in the middle.
    d.assetsDir = PV_SOURCE_DIR "/tests/fixtures/broken_game_scene";
    pv::Engine engine(d);
    pvtest::LogCapture log;
    auto splash = pv::loadScene(engine, "splash");
    ASSERT_TRUE(splash.ok()) << splash.error();
    engine.setScene(std::move(*splash));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    float fullestBar = 0;
    auto* bar = engine.scene()
                    ->find("Canvas/Parent/LoadingGroup/LoadingBack/LoadingProgress")
                    ->getComponent<pv::Image>();
    while (!engine.quitRequested() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.frame(pv::kHeadlessFrameStep);
        fullestBar = std::max(fullestBar, bar->fillAmount);
    }
    EXPECT_TRUE(engine.quitRequested()) << "the splash waits for good";
    EXPECT_EQ(engine.exitCode(), 1);
    EXPECT_EQ(log.count("1.json"), 1) << "the file is named";
    EXPECT_EQ(log.count("bad JSON"), 1) << "and the reason";
    EXPECT_LT(fullestBar, 0.5f) << "no progress is reported for a file that failed";
}

} // namespace
