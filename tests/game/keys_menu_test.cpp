// The menus from the keyboard on the real scene: where the focus starts on each screen, what the
// arrows and Tab reach (never a hidden or switched-off control), Enter and Space pressing as a
// click does, with the quick-input rules of the screen flow holding for keys too.
#include "game_fixture.h"

#include "platform/host/recording_host.h"
#include "platform/input/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"
#include "services/rateGameMsgScript.h"
#include "support/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pvtest::GameFixture;
using Key = pv::InputEvent::Key;

namespace {

struct KeyFixture : GameFixture {
    KeyFixture() {
        pv::installRecordingHost(engine);
        settle();
    }
    pv::UiSystem& ui() { return scene().system<pv::UiSystem>(); }
    // A key pressed and let go in one frame.
    void tap(Key k) {
        pvtest::queueKey(engine.input(), k, true);
        pvtest::queueKey(engine.input(), k, false);
        frames(1);
    }
    void keys(const std::vector<Key>& ks) {
        for (Key k : ks)
            tap(k);
    }
    // The path of the focused control under Canvas, or "" for none.
    std::string focus() {
        pv::Selectable* s = ui().keyFocus();
        if (!s) return "";
        std::string path;
        for (const pv::Node* n = &s->node(); n && n->parent(); n = n->parent())
            path = n->name() + (path.empty() ? "" : "/") + path;
        return path;
    }
    void show(const std::string& screen) {
        game->switchScreen(screen);
        settle();
    }
};

TEST(KeyFocus, StartsOnEachScreensPrimaryControl) {
    const std::pair<const char*, const char*> cases[] = {
        {"MainMenu", "Canvas/MainMenu/PlayBtn"},     {"ModeSelect", "Canvas/ModeSelect/SingleBtn"},
        {"EnterName", "Canvas/EnterName/StartBtn"},  {"About", "Canvas/About/BackBtn"},
        {"Stats", "Canvas/Stats/BackBtn"},           {"Settings", "Canvas/Settings/SoundToggle"},
        {"HighScores", "Canvas/HighScores/BackBtn"}, {"Practice", "Canvas/Practice/Leaves/Leave0"},
        {"LeaveStats", "Canvas/LeaveStats/BackBtn"},
    };
    KeyFixture f;
    for (const auto& [screen, primary] : cases) {
        SCOPED_TRACE(screen);
        f.show(screen);
        f.frames(1);
        EXPECT_EQ(f.focus(), primary);
        // Shown from the first key on, in either direction and back.
        f.keys({Key::Tab, Key::BackTab});
        EXPECT_EQ(f.focus(), primary);
        EXPECT_TRUE(f.ui().focusRingShown());
    }
    // A question starts on its cancel.
    f.show("MainMenu");
    f.engine.input().backKey();
    f.frames(1);
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "MessageBox");
    EXPECT_EQ(f.focus(), "Canvas/MessageBox/BG/Buttons/Btn1");
}

TEST(KeyFocus, TabAndTheArrowsReachEveryVisibleControlAndNoHiddenOne) {
    KeyFixture f;
    // Tab walks the main menu's buttons in reading order and comes round; the hidden test-mode
    // hot spot and the switched-off close button are never among them.
    const std::vector<std::string> order = {"PlayBtn", "HighScoresBtn", "StatsBtn", "SettingsBtn",
                                            "AboutBtn"};
    std::vector<std::string> seen;
    for (size_t i = 0; i < order.size(); ++i) {
        f.tap(Key::Tab);
        seen.push_back(f.focus().substr(std::string("Canvas/MainMenu/").size()));
    }
    std::vector<std::string> expected(order.begin() + 1, order.end());
    expected.push_back(order.front());
    EXPECT_EQ(seen, expected);
    f.tap(Key::BackTab);
    EXPECT_EQ(f.focus(), "Canvas/MainMenu/AboutBtn");

    struct Case {
        const char* screen;
        std::vector<Key> keys;
        const char* reached;
    };
    const Case moves[] = {
        {"MainMenu", {Key::Down, Key::Down}, "Canvas/MainMenu/StatsBtn"},
        {"MainMenu", {Key::Up}, "Canvas/MainMenu/PlayBtn"}, // nothing above: it stays
        {"ModeSelect", {Key::Down, Key::Down}, "Canvas/ModeSelect/Level/club"},
        {"ModeSelect", {Key::Down, Key::Down, Key::Right}, "Canvas/ModeSelect/Level/pro"},
        {"ModeSelect", {Key::Down, Key::Down, Key::Down}, "Canvas/ModeSelect/Players3Btn"},
        {"ModeSelect", {Key::Down, Key::Down, Key::Down, Key::Right}, "Canvas/ModeSelect/Players4Btn"},
        {"ModeSelect",
         {Key::Down, Key::Down, Key::Down, Key::Left, Key::Left},
         "Canvas/ModeSelect/Players2Btn"},
        {"Settings", {Key::Down, Key::Down}, "Canvas/Settings/MusicSlider"},
        {"Settings", {Key::Up}, "Canvas/Settings/Language/zh"},
        {"Settings", {Key::Up, Key::Right}, "Canvas/Settings/Language/en"},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(std::string(c.screen) + " to " + c.reached);
        f.show(c.screen);
        f.frames(1);
        f.keys(c.keys);
        EXPECT_EQ(f.focus(), c.reached);
    }

    // A control switched off under the focus gives it up; the screen's primary takes it again.
    f.show("MainMenu");
    f.keys({Key::Down, Key::Down});
    auto* stats = f.ui().keyFocus();
    ASSERT_NE(stats, nullptr);
    stats->interactable = false;
    f.frames(2);
    EXPECT_EQ(f.focus(), "Canvas/MainMenu/PlayBtn");
    f.keys({Key::Down, Key::Down});
    EXPECT_EQ(f.focus(), "Canvas/MainMenu/SettingsBtn");
    stats->interactable = true;
}

TEST(KeyFocus, EnterAndSpacePressAsAClickDoes) {
    struct Case {
        const char* name;
        const char* from;
        std::vector<Key> keys;
        const char* reached;
    };
    const Case cases[] = {
        {"enter on play", "MainMenu", {Key::Enter}, "ModeSelect"},
        {"space on the third button", "MainMenu", {Key::Down, Key::Down, Key::Space}, "Stats"},
        {"escape is back", "ModeSelect", {Key::Escape}, "MainMenu"},
        {"one player, then the name entry", "ModeSelect", {Key::Enter}, "EnterName"},
        {"back from the name entry", "EnterName", {Key::Down, Key::Enter}, "MainMenu"},
        {"the help goes as a tap makes it go", "Help", {Key::Space}, "InGame"},
        // The second press comes while the menu is being left: it reaches nothing.
        {"a second enter at once", "MainMenu", {Key::Enter, Key::Enter}, "ModeSelect"},
        {"the arrows alone press nothing", "MainMenu", {Key::Down, Key::Down, Key::Up}, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyFixture f;
        f.show(c.from);
        f.frames(1);
        f.keys(c.keys);
        f.settle();
        EXPECT_EQ(mainScript::curScreen, c.reached);
    }

    // The held Enter's repeats are no presses.
    KeyFixture f;
    pvtest::queueKey(f.engine.input(), Key::Enter, true);
    f.frames(1);
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "ModeSelect");
    for (int i = 0; i < 3; ++i) {
        pvtest::queueKey(f.engine.input(), Key::Enter, true);
        f.frames(1);
    }
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "ModeSelect");
}

TEST(KeyFocus, TogglesSlidersAndTheNameEntry) {
    KeyFixture f;
    f.show("Settings");
    f.frames(1);
    const bool sound = mainScript::soundEnabled;
    f.tap(Key::Space);
    EXPECT_EQ(mainScript::soundEnabled, !sound);
    // The slider steps with Left/Right; Enter leaves it alone (a press would set the middle).
    f.keys({Key::Down, Key::Down});
    ASSERT_EQ(f.focus(), "Canvas/Settings/MusicSlider");
    const float vol = mainScript::musicVol;
    f.tap(Key::Left);
    EXPECT_NEAR(mainScript::musicVol, std::max(0.0f, vol - 0.1f), 1e-4f);
    f.tap(Key::Enter);
    EXPECT_NEAR(mainScript::musicVol, std::max(0.0f, vol - 0.1f), 1e-4f);
    EXPECT_EQ(f.focus(), "Canvas/Settings/MusicSlider");

    // Up to a name field starts its edit: typing, its caret keys and Enter are the field's.
    f.show("EnterName");
    f.frames(1);
    f.tap(Key::Up);
    ASSERT_EQ(f.focus().rfind("Canvas/EnterName/NamePlayer", 0), 0u) << f.focus();
    auto* field = dynamic_cast<pv::InputField*>(f.ui().keyFocus());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isFocused());
    field->setText("");
    f.engine.input().text({pv::TextInputEvent::Kind::Text, "Bo"});
    f.keys({Key::Left, Key::Space});
    f.engine.input().text({pv::TextInputEvent::Kind::Text, " "});
    f.frames(1);
    EXPECT_EQ(field->text, "B o");
    EXPECT_EQ(mainScript::curScreen, "EnterName");
    f.tap(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(mainScript::curScreen, "EnterName");
    // Down leaves the field for the next one, which takes the typing.
    f.tap(Key::Down);
    EXPECT_EQ(f.focus(), "Canvas/EnterName/StartBtn");
    f.tap(Key::Up);
    EXPECT_TRUE(field->isFocused());
    f.tap(Key::Tab);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text, "B o");
}

TEST(KeyFocus, LeftAndRightTurnTheBallCarousel) {
    KeyFixture f;
    f.startMatch();
    f.game->onClickSelectBall();
    f.settle();
    ASSERT_TRUE(f.game->bBallSelectionActive);
    ASSERT_EQ(mainScript::curScreen, "BallSelect");
    EXPECT_EQ(f.focus(), "Canvas/BallSelect/OkBtn");
    const int ball = f.game->curSelectedBall[0];
    f.tap(Key::Right);
    EXPECT_EQ(f.game->curSelectedBall[0], (ball + 1) % 8);
    f.tap(Key::Left);
    f.tap(Key::Left);
    EXPECT_EQ(f.game->curSelectedBall[0], (ball + 7) % 8);
    EXPECT_EQ(f.focus(), "Canvas/BallSelect/OkBtn");
    // OK from the keyboard takes the ball and goes back to the lane.
    f.tap(Key::Enter);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "InGame");
    EXPECT_FALSE(f.game->bBallSelectionActive);
}

TEST(KeyFocus, TheGameOverButtonsTakeTheFocusOnceTheyShow) {
    KeyFixture f;
    f.startMatch();
    f.game->CHEAT_ENABLED = true;
    // One scored frame ends the test-mode game.
    ASSERT_TRUE(f.runUntil(
        [&] {
            if (f.game->throwInputOpen() && !f.game->shotStarted) f.game->launchBall({1, 0, 0, 0});
            return f.game->bGameComplete;
        },
        30));
    f.playOutLastCard();
    f.settle();
    ASSERT_EQ(mainScript::curScreen, "GameOver");
    EXPECT_EQ(f.focus(), "");
    ASSERT_TRUE(f.runUntil([&] { return !f.focus().empty(); }, 4));
    EXPECT_EQ(f.focus(), "Canvas/GameOver/ButtonsPlace/Buttons/ReplayBtn");
}

// The rate prompt over the menu takes the focus when it opens: Enter answers it at once (its
// "later"), Tab reaches its other answer; the menu under it takes no press either way.
TEST(KeyFocus, TheRatePromptTakesTheFocusWhenItOpens) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool rated;
    };
    const Case cases[] = {
        {"enter at once", {Key::Enter}, false},
        {"tab to rate", {Key::Tab, Key::Enter}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyFixture f;
        pv::RecordingHost& host = pv::installRecordingHost(f.engine);
        f.scene().find("Canvas/RateGame")->getComponent<rateGameMsgScript>()->showMessage();
        f.seconds(0.5f);
        ASSERT_TRUE(f.game->ratePromptShowing());
        EXPECT_EQ(f.focus(), "Canvas/RateGame/BG/Box/LaterBtn");
        f.keys(c.keys);
        f.seconds(0.5f);
        EXPECT_FALSE(f.game->ratePromptShowing()) << "the keys did not answer the prompt";
        EXPECT_EQ(host.openedUrls().size(), c.rated ? 1u : 0u);
        EXPECT_EQ(mainScript::curScreen, "MainMenu") << "a key went to the menu under the prompt";
        f.frames(2);
        EXPECT_EQ(f.focus(), "Canvas/MainMenu/PlayBtn") << "the menu's focus did not come back";
    }
}

} // namespace
