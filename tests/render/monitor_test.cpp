// The monitor over the lane: the player whose ball it is with that player's score, following
// the real shot resolution; and nothing drawn in a headless run, which never shows it.
#include "picture_support.h"

#include "platform/render/texture.h"
#include "render/overheadMonitor.h"

#include <gtest/gtest.h>

namespace {

class MonitorPictures : public pvtest::GameSceneTest {
protected:
    overheadMonitor& monitor() {
        pv::Node* n = engine->scene()->find("levelParent/OverheadMonitor/Screen");
        EXPECT_NE(n, nullptr);
        return *n->getComponent<overheadMonitor>();
    }
    // One ball through the shot resolution, knocking down the given standing pins.
    void ball(std::initializer_list<int> pins) {
        for (int p : pins)
            game->fallTriggerOnExit(p);
        game->cancelInvoke(&mainScript::resetBall);
        game->resetBall();
        frames(2);
    }
    // Pixels of the monitor's picture close to the score colour: the digits are there.
    int scorePixels() {
        const auto& px = monitor().texture()->pixels();
        const pv::Vec4 c = monitor().scoreColour * 255.0f;
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += std::abs(px[i] - c.r) < 40 && std::abs(px[i + 1] - c.g) < 40 &&
                 std::abs(px[i + 2] - c.b) < 40;
        return n;
    }
};

TEST_F(MonitorPictures, ShowsWhoseBallItIsAndTheirScore) {
    game->showHelpScreen = false;
    pvgame::startMatch(*game, pvgame::MatchKind{mainScript::NORMAL, 2, "pass:2"});
    frames(90); // the menus have flown out
    EXPECT_EQ(monitor().shownName(), mainScript::playerNames[0]);
    EXPECT_EQ(monitor().shownScore(), "0");

    ball({0, 1, 2});
    ball({3, 4, 5, 6}); // an open frame of 7: the second player is up
    EXPECT_EQ(monitor().shownName(), mainScript::playerNames[1]);
    EXPECT_EQ(monitor().shownScore(), "0");
    ball({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}); // a strike: back to the first player, at 7
    EXPECT_EQ(monitor().shownName(), mainScript::playerNames[0]);
    EXPECT_EQ(monitor().shownScore(), "7");
    ASSERT_TRUE(offscreen->savePng(pvtest::picturePath("monitor")).ok());
    EXPECT_GT(scorePixels(), 200);
}

TEST(Monitor, AHeadlessRunNeverDrawsIt) {
    pv::EngineDesc d;
    d.headless = true;
    d.assetsDir = PV_SOURCE_DIR "/assets";
    pv::Engine engine(d);
    auto game = pvtest::startGameScene(engine);
    ASSERT_TRUE(game.ok()) << game.error();
    for (int i = 0; i < 30; ++i)
        engine.frame(pv::kHeadlessFrameStep);
    auto* m = engine.scene()->find("levelParent/OverheadMonitor/Screen")->getComponent<overheadMonitor>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->texture(), nullptr);
}

} // namespace
