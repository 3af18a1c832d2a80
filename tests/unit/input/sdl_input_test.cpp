// SDL events mapped into Input: mouse, touch, the back key and text.
#include "platform/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace pv {
namespace {

TEST(SdlInput, MouseTouchKeysAndTextBecomeInput) {
    Input input;
    SdlInputMapper mapper;
    PointerMapping map{2, 2, 1080, 1920}; // a high-DPI window of 540 x 960 points
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 10;
    EXPECT_TRUE(mapper.feed(input, e, map));
    input.beginFrame();
    EXPECT_TRUE(input.pointerDownThisFrame());
    EXPECT_EQ(input.pointerPosition(), Vec2(200, 1900)); // pixels, origin bottom-left

    // A touch while the mouse is down is not a second pointer; synthetic mouse events are skipped.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    EXPECT_FALSE(mapper.feed(input, f, map));
    SDL_Event synth = e;
    synth.type = SDL_MOUSEBUTTONUP;
    synth.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(mapper.feed(input, synth, map));
    e.type = SDL_MOUSEBUTTONUP;
    mapper.feed(input, e, map);
    input.beginFrame();
    EXPECT_TRUE(input.pointerUpThisFrame());
    EXPECT_TRUE(mapper.feed(input, f, map));
    input.beginFrame();
    EXPECT_TRUE(input.pointerDownThisFrame());
    EXPECT_EQ(input.pointerPosition(), Vec2(540, 1440));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_FALSE(mapper.feed(input, key, map)); // the back key counts on release
    key.type = SDL_KEYUP;
    EXPECT_TRUE(mapper.feed(input, key, map));
    key.key.keysym.sym = SDLK_AC_BACK;
    EXPECT_TRUE(mapper.feed(input, key, map));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "球");
    mapper.feed(input, text, map);
    SDL_Event bs{};
    bs.type = SDL_KEYDOWN;
    bs.key.keysym.sym = SDLK_BACKSPACE;
    mapper.feed(input, bs, map);
    input.beginFrame();
    EXPECT_TRUE(input.backKeyReleased());
    ASSERT_EQ(input.textEvents().size(), 2u);
    EXPECT_EQ(input.textEvents()[0].text, "球");
    EXPECT_EQ(input.textEvents()[1].kind, TextInputEvent::Kind::Backspace);
}

} // namespace
} // namespace pv
