// A game pad on the real game, through SDL's virtual joystick: plugged in and out while the game
// runs, its d-pad and stick moving the menu's focus, A pressing, B as the back key, and the
// throw from A and the stick; a pad pulled out mid-throw throws nothing.
#include "game_fixture.h"

#include "platform/app/sdl_gamepad.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using pvtest::GameFixture;

namespace {

struct PadFixture : GameFixture {
    PadFixture() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) throw std::runtime_error(SDL_GetError());
        pads = std::make_unique<pv::GamepadMapper>();
        settle();
    }
    ~PadFixture() {
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        pads.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL's events into the game, as the window's loop hands them, then a frame.
    void pump(int n = 1) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                for (const pv::InputEvent& input : pads->translate(e))
                    engine.input().queue(input);
            frames(1);
        }
    }
    void plugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        pump(2);
    }
    void pullOut() {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(index);
        index = -1;
        pump(2);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        pump();
    }
    void press(SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    }
    void stick(SDL_GameControllerAxis a, float v) {
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(v * 32767));
        pump();
    }
    std::string focus() {
        pv::Selectable* s = scene().system<pv::UiSystem>().keyFocus();
        return s ? s->node().name() : "";
    }

    std::unique_ptr<pv::GamepadMapper> pads;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST(GamePad, HotPluggedItMovesTheFocusPressesAndGoesBack) {
    PadFixture f;
    EXPECT_EQ(f.pads->padCount(), 0);
    f.plugIn();
    ASSERT_EQ(f.pads->padCount(), 1);
    EXPECT_EQ(f.focus(), "PlayBtn");
    f.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(f.focus(), "HighScoresBtn");
    // The stick moves one step each time it is pushed past its threshold, not while it rests
    // between the thresholds.
    f.stick(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);
    EXPECT_EQ(f.focus(), "StatsBtn");
    f.stick(SDL_CONTROLLER_AXIS_LEFTY, 0.4f);
    f.stick(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);
    EXPECT_EQ(f.focus(), "StatsBtn");
    f.stick(SDL_CONTROLLER_AXIS_LEFTY, 0.1f);
    f.stick(SDL_CONTROLLER_AXIS_LEFTY, -0.9f);
    EXPECT_EQ(f.focus(), "HighScoresBtn");
    f.stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // A presses the focused button, B is the back key.
    f.press(SDL_CONTROLLER_BUTTON_A);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "HighScores");
    f.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(mainScript::curScreen, "HighScores") << "B counts when it is let go";
    f.button(SDL_CONTROLLER_BUTTON_B, false);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu");
    // Out and in again while the game runs.
    f.pullOut();
    EXPECT_EQ(f.pads->padCount(), 0);
    f.plugIn();
    EXPECT_EQ(f.pads->padCount(), 1);
    f.press(SDL_CONTROLLER_BUTTON_B);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "MessageBox");
}

TEST(GamePad, ThrowsWithAAndTheStickAndNotWhenPulledOut) {
    PadFixture f;
    f.plugIn();
    f.startMatch();
    const float x0 = f.game->node().position().x;
    f.stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    f.pump(20);
    f.stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_LT(f.game->node().position().x, x0 - 1.0f);
    // Held A fills the power; pulled out, the pad throws nothing.
    f.button(SDL_CONTROLLER_BUTTON_A, true);
    f.pump(20);
    EXPECT_GT(f.game->keyPower(), 0.25f);
    f.pullOut();
    EXPECT_FALSE(f.game->shotStarted);
    EXPECT_EQ(f.game->keyPower(), -1.0f);
    // Plugged in again: A held and let go throws.
    f.plugIn();
    f.button(SDL_CONTROLLER_BUTTON_A, true);
    f.pump(40);
    f.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(f.game->shotStarted);
    // B on the lane pauses, as the back key does.
    f.press(SDL_CONTROLLER_BUTTON_B);
    f.settle();
    EXPECT_EQ(mainScript::curScreen, "Pause");
}

} // namespace
