// Pictures of the real game scene, drawn offscreen at 540 x 960 as a player sees them: the main
// menu, the lane while aiming, a ball rolling into the pins, the pins scattering, the scorecard
// after the shot and the game-over panel. Written to <build>/pictures/game_*.png (see
// picture_support.h).
#include "match/ExtensionMethods.h"
#include "match/mainScript.h"
#include "picture_support.h"

#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

namespace {

struct Pixel {
    int r, g, b;
};

class GamePictures : public pvtest::GameSceneTest {
protected:
    void save(const std::string& name) {
        auto r = offscreen->savePng(pvtest::picturePath("game_" + name));
        ASSERT_TRUE(r.ok()) << r.error();
        pixels = offscreen->readPixels();
    }
    // x, y in pixels from the top-left of the picture.
    Pixel at(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // How many distinct coarse colours a picture shows: a blank or broken frame has very few.
    int colourVariety() const {
        std::vector<bool> seen(4096);
        int n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4 * 7) {
            int key = (pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4);
            if (!seen[key]) ++n;
            seen[key] = true;
        }
        return n;
    }
    std::vector<uint8_t> pixels;
};

TEST_F(GamePictures, MenuLaneRollImpactScorecard) {
    frames(90); // the menu's elements fly in after half a second
    save("menu");
    EXPECT_GT(colourVariety(), 20);

    startSinglePlayerGame();
    save("lane");
    EXPECT_GT(colourVariety(), 60);
    // The lane's wood fills the lower middle of the view; wood is warm: more red than blue.
    Pixel lane = at(W / 2, H * 3 / 4 + 60);
    EXPECT_GT(lane.r, lane.b + 30) << lane.r << "," << lane.g << "," << lane.b;

    // A pocket ball, rolled the way the computer rolls.
    ExtensionMethods::SetPositionX(game->node(), 1.0f);
    game->thisRigidbody->setVelocity({0, 0, 60});
    game->shotStarted = true;
    frames(30);
    save("rolling");
    for (int i = 0; i < 120 && !game->hitStarted; ++i)
        frames(1);
    ASSERT_TRUE(game->hitStarted);
    frames(12);
    save("impact");
    for (int i = 0; i < 240 && !game->ballReachedEnd; ++i)
        frames(1);
    ASSERT_TRUE(game->ballReachedEnd);
    frames(60);
    save("scorecard");
    EXPECT_TRUE(game->scorecardActive);
}

// The marks of a cell ("X", "/", "-", pin counts) are drawn over the cell, not under it: the cell
// holding the strike shows dark ink on its light box.
TEST_F(GamePictures, ScorecardCellsShowTheirMarks) {
    startSinglePlayerGame();
    for (int pin = 0; pin < 10; ++pin)
        game->fallTriggerOnExit(pin);
    game->resetBall(); // a strike: "X" in cell 0
    game->showScorecard();
    frames(90);
    save("scorecard_marks");
    ASSERT_EQ(game->scorecardScoreTexts[0]->text, "X");
    const pv::UiRect cell =
        game->scorecardScoreTexts[0]->node().getComponent<pv::RectTransform>()->geometry().screenBounds();
    int ink = 0, box = 0;
    for (int y = static_cast<int>(cell.min.y) + 2; y < static_cast<int>(cell.max.y) - 2; ++y)
        for (int x = static_cast<int>(cell.min.x) + 2; x < static_cast<int>(cell.max.x) - 2; ++x) {
            const Pixel p = at(x, H - 1 - y); // screen y is up, picture rows go down
            const int lum = (p.r + p.g + p.b) / 3;
            ink += lum < 110;
            box += lum > 200;
        }
    EXPECT_GT(box, 20) << "the cell's box is not where its text is";
    EXPECT_GT(ink, 15) << "the cell's \"X\" is hidden";
}

// A ball thrown into the gutter rolls down inside it, its gutter shadow under it, and drops out
// of sight into the pit at the end.
TEST_F(GamePictures, GutterBallSitsInTheGutterAndLeavesThroughThePit) {
    startSinglePlayerGame();
    const float laneY = game->ballStartPos.y;
    ExtensionMethods::SetPositionX(game->node(), 4.5f);
    game->thisRigidbody->setVelocity({4, 0, 50});
    game->shotStarted = true;
    frames(40);
    save("gutter");
    ASSERT_TRUE(game->enteredGutterballTrigger);
    const pv::Vec3 inGutter = game->node().position();
    EXPECT_GT(inGutter.x, 5.5f) << "the ball is not beside the lane";
    EXPECT_LT(inGutter.y, laneY - 0.3f) << "the ball hovers over the gutter";
    EXPECT_TRUE(game->ballGutterShadowObj->activeInHierarchy());

    for (int i = 0; i < 240 && !game->ballReachedEnd; ++i)
        frames(1);
    ASSERT_TRUE(game->ballReachedEnd);
    frames(40);
    save("gutter_pit");
    EXPECT_LT(game->node().position().y, laneY - 2.0f) << "the ball still sits on the deck";
    EXPECT_FALSE(game->hitStarted) << "a gutter ball touched a pin";
}

// A strike's badge at full size, with its burst drawn over the interface.
TEST_F(GamePictures, StrikeBadge) {
    startSinglePlayerGame();
    for (int pin = 0; pin < 10; ++pin)
        game->fallTriggerOnExit(pin);
    game->resetBall();
    frames(20);
    save("badge");
    EXPECT_TRUE(game->termDisplayObj->activeSelf());
}

TEST_F(GamePictures, GameOverPanel) {
    startSinglePlayerGame();
    // Twelve strikes recorded through the shot resolution, without rolling.
    for (int ball = 0; ball < 12 && !game->bGameComplete; ++ball) {
        for (int pin = 0; pin < 10; ++pin)
            game->fallTriggerOnExit(pin);
        game->cancelInvoke(&mainScript::resetBall);
        game->resetBall();
        frames(1);
    }
    ASSERT_TRUE(game->bGameComplete);
    // The completed card with the last ball's mark and badge, before the result comes.
    frames(30);
    save("last_ball_card");
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_EQ(game->scorecardScoreTexts[20]->text, "X");
    // The result 2.5 s after the last ball, its buttons 2.7 s later.
    frames(static_cast<int>(mainScript::kLastCardSeconds / pv::kHeadlessFrameStep) + 200);
    save("gameover");
    EXPECT_GT(colourVariety(), 20);
    EXPECT_EQ(mainScript::curScreen, "GameOver");
    // The result shows the whole finished sheet.
    pv::Node* card = engine->scene()->find("Canvas/GameOver/Card");
    ASSERT_TRUE(card && card->activeInHierarchy());
    EXPECT_EQ(card->findChild("Sheet/Score20")->getComponent<pv::Text>()->text, "X");
    EXPECT_EQ(card->findChild("Sheet/Total9")->getComponent<pv::Text>()->text, "300");
}

bool overlap(const pv::UiRect& a, const pv::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The result panels: against the computer, each side's name over its score and the winner
// below, nothing running together; pass-and-play, one line per player. Every text fits its
// box and no two boxes of a panel overlap.
TEST_F(GamePictures, ResultPanelsLayOutEachPlayer) {
    struct Case {
        const char* name;
        int mode, players;
        std::vector<int> totals;
        const char* panel;
    };
    const Case cases[] = {
        {"vscpu", mainScript::VS_CPU, 2, {193, 152}, "Canvas/GameOver/Panels/VsCPU"},
        {"passnplay", mainScript::NORMAL, 4, {193, 152, 288, 99}, "Canvas/GameOver/Panels/PassNPlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainScript::playerNames = {"Annabelle", "Bo", "Carl", "Dee"};
        game->showHelpScreen = false;
        pvgame::startMatch(*game, pvgame::MatchKind{c.mode, c.players, c.name});
        frames(60);
        for (size_t p = 0; p < c.totals.size(); ++p) {
            game->runningTotalScoreArray[p][9] = c.totals[p];
            if (c.totals[p] > c.totals[static_cast<size_t>(game->passNPlayWinner)])
                game->passNPlayWinner = static_cast<int>(p);
        }
        game->gameCompleteEvent();
        frames(240);
        save(std::string("result_") + c.name);
        pv::Node* panel = engine->scene()->find(c.panel);
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        std::vector<pv::UiRect> boxes;
        for (size_t i = 0; i < panel->childCount(); ++i) {
            pv::Node* child = &panel->child(i);
            pv::Text* text = child->getComponent<pv::Text>();
            if (!child->activeInHierarchy() || !text || text->text.empty()) continue;
            const pv::UiRect box = child->getComponent<pv::RectTransform>()->geometry().screenBounds();
            EXPECT_LE(text->preferredWidth(), child->getComponent<pv::RectTransform>()->rect().width() + 0.5f)
                << child->name() << " runs out of its box: " << text->text;
            for (const pv::UiRect& other : boxes)
                EXPECT_FALSE(overlap(box, other)) << child->name() << " overlaps another text";
            boxes.push_back(box);
        }
        game->quitToMainMenu();
        frames(60);
    }
    mainScript::playerNames = {"玩家1", "玩家2", "玩家3", "玩家4"};
}

} // namespace
