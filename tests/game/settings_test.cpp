// The settings screen and the screens that show the controller's values: each control changes
// the live value at once, leaving by the back action stores the four settings, and the
// statistics show what the controller holds when their screen is shown.
#include "game_fixture.h"

#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

using pvtest::GameFixture;

namespace {

// Gives each test its own preference store and known starting values, as the sound settings are
// static and could carry over from an earlier test.
struct SettingsFixture : GameFixture {
    SettingsFixture() {
        // The engine owns the store; the fixture keeps a plain pointer, valid as long as the
        // engine lives.
        store = &engine.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
        mainScript::soundEnabled = mainScript::soundCheersEnabled = true;
        mainScript::musicVol = 0.5f;
        // Brings the slider in line with musicVol without triggering its change handler.
        control<pv::Slider>("MusicSlider").setValueWithoutNotify(0.5f);
        settle();
    }
    // Settles after the switch, so that tests read the screen once it has refreshed its controls.
    void show(const std::string& screen) {
        game->switchScreen(screen);
        settle();
    }
    // The name is a path below Canvas/Settings; the node must exist and carry a T, as the result
    // is dereferenced at once.
    template <class T>
    T& control(const std::string& name) {
        return *scene().find("Canvas/Settings/" + name)->getComponent<T>();
    }
    pv::PrefsStore* store = nullptr;
};

// The help describes the spin style that is set, whichever toggle set it.
TEST(Settings, TheHelpDescribesTheSpinStyleThatIsSet) {
    SettingsFixture f;
    pv::Node& steering = *f.scene().find("Canvas/Help/Text");
    pv::Node* hook = f.scene().find("Canvas/Help/HookText");
    ASSERT_NE(hook, nullptr);
    // Hook comes first and steering second, so the second pass also proves the way back.
    for (bool hookStyle : {true, false}) {
        SCOPED_TRACE(hookStyle ? "hook" : "steering");
        f.show("Settings");
        f.control<pv::Toggle>(hookStyle ? "SpinToggle2" : "SpinToggle1").setIsOn(true);
        // spinAfterThrow is true for steering and false for the hook. If the toggle failed to set
        // it, the checks on the help would mean nothing, so the test stops here.
        ASSERT_EQ(f.game->spinAfterThrow, !hookStyle);
        f.show("Help");
        EXPECT_EQ(hook->activeInHierarchy(), hookStyle);
        EXPECT_EQ(steering.activeInHierarchy(), !hookStyle);
        // Only the hook's description tells of the swing out and back.
        const std::string& shown = (hookStyle ? *hook : steering).getComponent<pv::Text>()->text;
        EXPECT_EQ(shown.find("摆出再收回") != std::string::npos, hookStyle) << shown;
    }
}

TEST(Settings, ControlsChangeTheLiveValuesAndTheBackActionStoresThem) {
    SettingsFixture f;
    f.show("Settings");
    EXPECT_TRUE(f.control<pv::Toggle>("SoundToggle").isOn) << "shows the live value";
    f.control<pv::Toggle>("SoundToggle").setIsOn(false);
    f.control<pv::Toggle>("CheersToggle").setIsOn(false);
    f.control<pv::Slider>("MusicSlider").setValue(0.2f);
    f.control<pv::Toggle>("SpinToggle2").setIsOn(true);
    EXPECT_FALSE(mainScript::soundEnabled);
    EXPECT_FALSE(mainScript::soundCheersEnabled);
    EXPECT_FLOAT_EQ(mainScript::musicVol, 0.2f);
    EXPECT_FALSE(f.game->spinAfterThrow);
    EXPECT_FALSE(f.control<pv::Toggle>("SpinToggle1").isOn) << "the two spin toggles show opposite states";
    EXPECT_FALSE(f.store->hasKey("soundEnabled")) << "stored only when the screen is left";

    f.game->backButtonFunctions();
    // The fallback of -1 tells a missing key from a stored 0, which is the value expected here.
    EXPECT_EQ(f.store->getInt("soundEnabled", -1), 0);
    EXPECT_EQ(f.store->getInt("soundCheersEnabled", -1), 0);
    EXPECT_FLOAT_EQ(f.store->getFloat("musicVol", -1), 0.2f);
    EXPECT_EQ(f.store->getInt("spinAfterThrow", -1), 0);
}

TEST(Settings, TheMusicSliderUsesTheInGameLevelWhenReachedFromThePause) {
    for (bool fromPause : {false, true}) {
        SettingsFixture f;
        if (fromPause) {
            // The match has to be started and paused before Settings opens, since the level
            // depends on where the screen was reached from.
            f.startMatch();
            f.game->pauseGameFunction();
            f.settle();
        }
        f.show("Settings");
        f.control<pv::Slider>("MusicSlider").setValue(0.8f);
        // In a paused game the slider's 0.8 plays at 0.6, three quarters of it; from the menu it
        // plays unchanged.
        EXPECT_NEAR(f.game->musicAudioSource->volume(), fromPause ? 0.6f : 0.8f, 1e-5f);
    }
}

TEST(Settings, StatisticsShowTheValuesOfTheMomentTheirScreenIsShown) {
    SettingsFixture f;
    mainScript::totalStrikesVal = 17;
    mainScript::averageScore = "142";
    f.show("Stats");
    // Returns a copy of the text as it is at the time of the call.
    auto text = [&](const std::string& name) {
        return f.scene().find("Canvas/Stats/Panel/" + name)->getComponent<pv::Text>()->text;
    };
    EXPECT_EQ(text("totalStrikesValText"), "17");
    EXPECT_EQ(text("averageScoreText"), "142");
    mainScript::totalStrikesVal = 18;
    f.frames(5);
    EXPECT_EQ(text("totalStrikesValText"), "17") << "refreshed only when shown again";
    // Another screen has to come between, so that Stats is really shown anew.
    f.show("MainMenu");
    f.show("Stats");
    EXPECT_EQ(text("totalStrikesValText"), "18");
    // Both values are static, so they are cleared for the tests that follow.
    mainScript::totalStrikesVal = 0;
    mainScript::averageScore.clear();
}

} // namespace
