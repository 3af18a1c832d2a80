// The interface hides the whole screen only with one opaque quad over all of it (the menus'
// background): then the renderer spares the scene's cameras.
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

#include <gtest/gtest.h>

namespace pv {
namespace {

// One quad from lo to hi in pixels, of the given colour and picture.
UiDrawList quad(Vec2 lo, Vec2 hi, Vec4 colour, std::shared_ptr<Texture> texture = nullptr,
                glm::ivec4 clip = {0, 0, -1, -1}, bool alphaTexture = false) {
    UiDrawList l;
    for (Vec2 p : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)})
        l.vertices.push_back({p, Vec2(0), colour});
    l.indices = {0, 1, 2, 0, 2, 3};
    l.commands.push_back({std::move(texture), 0, 6, clip, alphaTexture});
    return l;
}

TEST(UiCover, OnlyAnOpaqueQuadOverTheWholeScreenHidesIt) {
    const int w = 540, h = 960;
    std::vector<uint8_t> solid(4 * 4 * 4, 255), seeThrough(4 * 4 * 4, 255);
    seeThrough[3] = 128;
    auto opaque = Texture::createRgba(4, 4, solid.data());
    auto translucent = Texture::createRgba(4, 4, seeThrough.data());
    struct Case {
        const char* name;
        UiDrawList list;
        bool covers;
    } cases[] = {
        {"plain colour", quad({0, 0}, {w, h}, Vec4(0.1f, 0.2f, 0.4f, 1)), true},
        {"opaque picture, larger than the screen", quad({-10, -10}, {w + 10, h + 10}, Vec4(1), opaque), true},
        {"a dimming panel", quad({0, 0}, {w, h}, Vec4(0, 0, 0, 0.6f)), false},
        {"picture with a see-through pixel", quad({0, 0}, {w, h}, Vec4(1), translucent), false},
        {"short of the top", quad({0, 0}, {w, h - 1}, Vec4(1)), false},
        {"clipped", quad({0, 0}, {w, h}, Vec4(1), nullptr, {0, 0, w, h / 2}), false},
        {"glyph atlas", quad({0, 0}, {w, h}, Vec4(1), opaque, {0, 0, -1, -1}, true), false},
        {"nothing", UiDrawList{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coversScreen(c.list, w, h), c.covers) << c.name;
}

} // namespace
} // namespace pv
