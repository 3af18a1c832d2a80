// Quick input against the controller: the ball selection opened in the gap before the computer's
// turn or before a shot is resolved, the back key over the rate prompt, the title on the way
// back to the main menu, and an action that is no registered method.
#include "game_fixture.h"

#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "services/rateGameMsgScript.h"
#include "ui/tooltipScript.h"

#include <gtest/gtest.h>

using pvtest::GameFixture;

namespace {

struct StoreFixture : GameFixture {
    StoreFixture()
        : GameFixture(5489u, 1080, 1920, [](pv::Engine& e) {
              e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
          }) {
        store = engine.service<pv::PrefsStore>();
        settle();
    }
    void click(const std::string& path) { scene().find(path)->getComponent<pv::Button>()->click(); }
    // The rack cleared by the ball just thrown, resolved as the end of a shot does.
    void strike() {
        for (int i = 0; i < 10; ++i)
            game->fallTriggerOnExit(i);
        game->resetBall();
    }
    pv::PrefsStore* store = nullptr;
};

TEST(QuickInput, BallSelectionBeforeTheComputersTurnLetsTheComputerBowlAfterOk) {
    StoreFixture f;
    f.startMatch(mainScript::VS_CPU);
    f.strike(); // the turn passes to the computer; its card closes in 3 s
    ASSERT_EQ(f.game->currentTurn, 1);
    f.click("Canvas/InGame/SelectBallBtn");
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "BallSelect");
    f.seconds(4.0f); // the computer's turn comes due while the carousel is open
    EXPECT_FALSE(f.game->shotStarted) << "no ball rolls under the carousel";
    f.click("Canvas/BallSelect/OkBtn");
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_TRUE(f.runUntil([&] { return f.game->shotStarted; }, 4.0f)) << "the computer bowls after OK";
    EXPECT_TRUE(f.game->aiPlaying);
    EXPECT_TRUE(f.store->hasKey("curSelectedBall0")) << "the human's choice";
    EXPECT_FALSE(f.store->hasKey("curSelectedBall1")) << "the computer's look is never stored";
    // The computer's frame ends and the human bowls again.
    EXPECT_TRUE(f.runUntil([&] { return f.game->currentTurn == 0 && !f.game->aiPlaying; }, 40.0f));
}

TEST(QuickInput, BallSelectionBelongsToThePlayerWhoOpenedIt) {
    StoreFixture f;
    f.startMatch(mainScript::NORMAL, 2);
    f.game->shotStarted = true;
    f.click("Canvas/InGame/SelectBallBtn");
    f.strike(); // resolved while the carousel opens: the turn passes to the second player
    ASSERT_EQ(f.game->currentTurn, 1);
    f.settle();
    f.game->onRandomBallToggle(false);
    f.click("Canvas/BallSelect/OkBtn");
    f.settle();
    EXPECT_EQ(f.store->getInt("randomBallEnabled0", -1), 0);
    EXPECT_FALSE(f.store->hasKey("randomBallEnabled1"));
}

TEST(QuickInput, BackClosesTheRatePromptBeforeTheScreenUnderIt) {
    GameFixture f;
    f.settle();
    auto* rate = f.scene().find("Canvas/RateGame")->getComponent<rateGameMsgScript>();
    rate->showMessage();
    f.seconds(0.5f);
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    f.seconds(0.5f);
    EXPECT_FALSE(rate->isShowing());
    EXPECT_EQ(mainScript::curScreen, "MainMenu") << "no close question under the prompt";
}

TEST(QuickInput, TheWayBackToTheMainMenuBringsTheTitleIn) {
    GameFixture f;
    f.startMatch();
    f.game->gameNameTargetPos = 1;
    f.game->quitToMainMenu();
    EXPECT_EQ(f.game->gameNameTargetPos, 0.0f);
}

TEST(QuickInputDeathTest, AnActionThatIsNoRegisteredMethodStopsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameFixture f;
    EXPECT_DEATH(f.game->doThisAfterAnim(&mainScript::setupMenuSystem), "not a registered method");
}

} // namespace

namespace {

// Each spin style has its tooltip: its "?" opens and closes it, and the back key closes an
// open tooltip before it leaves the settings.
TEST(SpinTooltips, OpenFromTheirButtonsAndCloseBeforeTheSettingsAreLeft) {
    GameFixture f;
    f.settle();
    f.game->switchScreen("Settings");
    f.settle();
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::string tip = "Canvas/Settings/SpinTooltip" + std::to_string(n);
        auto* tooltip = f.scene().find(tip)->getComponent<tooltipScript>();
        EXPECT_FALSE(f.scene().find(tip + "/Text")->getComponent<pv::Text>()->text.empty());
        auto* info =
            f.scene().find("Canvas/Settings/SpinInfoBtn" + std::to_string(n))->getComponent<pv::Button>();
        info->click();
        f.seconds(0.5f);
        EXPECT_GT(f.scene().find(tip)->localScale().x, 0.95f) << "open";
        info->click();
        f.seconds(0.5f);
        EXPECT_LT(f.scene().find(tip)->localScale().x, 0.05f) << "closed again";
        info->click();
        f.seconds(0.5f);
        f.engine.input().backKey();
        f.frames(1);
        f.seconds(0.5f);
        EXPECT_EQ(tooltip->animTarget, 0.0f);
        EXPECT_EQ(mainScript::curScreen, "Settings") << "the first Back closes only the tooltip";
    }
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
}

} // namespace
