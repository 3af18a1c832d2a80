// The desktop's side of the game: a match pauses when the window loses the focus or goes to the
// background (as the back key pauses it) and nothing else changes; the fullscreen switch asks
// the window and follows it when F11 changed it; reduced motion keeps the menu elements at rest
// and fades the canvas instead, and is stored with the other settings.
#include "game_fixture.h"

#include "platform/app/window_control.h"
#include "platform/core/lifecycle.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

using pvtest::GameFixture;

namespace {

struct DesktopFixture : GameFixture {
    DesktopFixture()
        : GameFixture(5489u, 1080, 1920, [](pv::Engine& e) {
              e.setService(std::make_unique<pv::Lifecycle>());
              e.setService(std::make_unique<pv::WindowControl>());
              e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
          }) {
        lifecycle = engine.service<pv::Lifecycle>();
        window = engine.service<pv::WindowControl>();
        store = engine.service<pv::PrefsStore>();
        window->setFullscreen = [this](bool on) { asked.push_back(on); };
        settle();
    }
    pv::Lifecycle* lifecycle;
    pv::WindowControl* window;
    pv::PrefsStore* store;
    std::vector<bool> asked;
};

TEST(Desktop, LeavingTheWindowPausesAMatchAsBackDoes) {
    for (pv::AppPhase away : {pv::AppPhase::Inactive, pv::AppPhase::Background}) {
        SCOPED_TRACE(static_cast<int>(away));
        DesktopFixture f;
        // On the menus there is nothing to pause.
        f.lifecycle->setPhase(away);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, "MainMenu");
        f.lifecycle->setPhase(pv::AppPhase::Active);

        f.game->showHelpScreen = false;
        f.startMatch();
        ASSERT_EQ(mainScript::curScreen, "InGame");
        f.lifecycle->setPhase(away);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, "Pause");
        EXPECT_TRUE(f.game->bGamePaused);
        EXPECT_EQ(f.engine.time().timeScale, 0.0f);

        // Coming back leaves the pause screen to the player; leaving again changes nothing.
        f.lifecycle->setPhase(pv::AppPhase::Active);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, "Pause");
        f.lifecycle->setPhase(away);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, "Pause");
        f.game->backButtonFunctions(); // resume
        f.settle();
        EXPECT_EQ(mainScript::curScreen, "InGame");
        EXPECT_FALSE(f.game->bGamePaused);
    }
}

TEST(Desktop, TheFullscreenSwitchAsksTheWindowAndFollowsIt) {
    DesktopFixture f;
    f.game->switchScreen("Settings");
    f.settle();
    auto& toggle = *f.scene().find("Canvas/Settings/FullscreenToggle")->getComponent<pv::Toggle>();
    EXPECT_FALSE(toggle.isOn);
    toggle.setIsOn(true);
    EXPECT_EQ(f.asked, std::vector<bool>{true});

    // F11 in the window: the setting shows it the next time the screen opens.
    f.window->fullscreen = false;
    f.window->onFullscreenChanged(false);
    f.game->backButtonFunctions();
    f.settle();
    f.game->switchScreen("Settings");
    f.settle();
    EXPECT_FALSE(toggle.isOn);
}

TEST(Desktop, ReducedMotionFadesTheMenusInsteadOfFlyingThem) {
    DesktopFixture f;
    pv::Node& play = *f.scene().find("Canvas/MainMenu/PlayBtn");
    const pv::Vec2 rest = play.getComponent<pv::RectTransform>()->anchoredPosition;
    auto& group = *f.scene().find("Canvas")->getComponent<pv::CanvasGroup>();

    f.game->switchScreen("Settings");
    f.settle();
    f.scene().find("Canvas/Settings/ReducedMotionToggle")->getComponent<pv::Toggle>()->setIsOn(true);
    f.game->backButtonFunctions();
    EXPECT_EQ(f.store->getInt("reducedMotion", -1), 1) << "stored with the other settings";
    // Halfway through the change back to the main menu.
    bool faded = false;
    int flown = 0;
    for (int i = 0; i < 120; ++i) {
        f.frames(1);
        if (mainScript::btnAnimValue > 0.3f && mainScript::btnAnimValue < 0.7f) {
            faded = faded || group.alpha < 0.75f;
            // Flying, it would be some 200 units away from its place by now.
            if (play.activeInHierarchy()) {
                EXPECT_NEAR(play.getComponent<pv::RectTransform>()->anchoredPosition.y, rest.y, 2.0f)
                    << "flew";
                flown += 1;
            }
        }
    }
    f.settle();
    EXPECT_TRUE(faded) << "the canvas faded during the change";
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_GT(flown, 0) << "the button was looked at during the change";
    EXPECT_NEAR(play.getComponent<pv::RectTransform>()->anchoredPosition.y, rest.y, 2.0f);
}

} // namespace
