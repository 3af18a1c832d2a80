// Picture files as textures: the size from the header at load, the pixels only when needed (or
// ahead on a background thread when the run draws), mipmap levels ready for the upload, and
// damage found at decode named in the log.
#include "platform/app/screenshot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_traits.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pv_texture_" + std::to_string(::getpid()));
        fs::create_directories(dir / "textures");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A 4 x 2 picture: top row red, green, blue, white; bottom row all black.
    std::string writePicture(const std::string& name) {
        std::vector<uint8_t> px(4 * 2 * 4, 0);
        const uint8_t top[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        for (int x = 0; x < 4; ++x) {
            std::copy(top[x], top[x] + 3, &px[x * 4]);
            px[x * 4 + 3] = 255;
            px[(4 + x) * 4 + 3] = 255;
        }
        std::string file = (dir / name).string();
        EXPECT_TRUE(pv::writePng(file, 4, 2, px).ok());
        return file;
    }
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string file = (dir / name).string();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }

    fs::path dir;
};

std::vector<uint8_t> readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TextureFiles, SizeAtLoadPixelsWhenAskedFor) {
    auto t = pv::Texture::loadFile(writePicture("a.png"));
    ASSERT_TRUE(t.ok()) << t.error();
    EXPECT_EQ((*t)->width(), 4);
    EXPECT_EQ((*t)->height(), 2);
    EXPECT_FALSE((*t)->decoded()); // nobody has asked for the pixels yet
    const std::vector<uint8_t>& px = (*t)->pixels();
    ASSERT_EQ(px.size(), 4u * 2u * 4u);
    EXPECT_EQ(px[0], 255);         // top-left red
    EXPECT_EQ(px[2 * 4 + 2], 255); // then blue, third in the top row
    EXPECT_EQ(px[4 * 4], 0);       // bottom row black
    EXPECT_EQ(px[4 * 4 + 3], 255);
}

TEST_F(TextureFiles, LevelsRunBottomUpAndHalveToOnePixel) {
    auto levels = pv::Texture::decodeLevels(writePicture("a.png"), true);
    ASSERT_TRUE(levels.ok()) << levels.error();
    ASSERT_EQ(levels->levels.size(), 3u); // 4x2, 2x1, 1x1
    const auto& base = levels->levels[0];
    EXPECT_EQ(base.rgba[0], 0);       // first row uploaded is the picture's bottom (black)
    EXPECT_EQ(base.rgba[4 * 4], 255); // then the top row, red first
    const auto& half = levels->levels[1];
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 1);
    EXPECT_EQ(half.rgba[0], (255 + 0 + 0 + 0 + 2) / 4); // red, green and two blacks averaged
    EXPECT_EQ(levels->levels[2].width, 1);
    auto flat = pv::Texture::decodeLevels(writePicture("b.png"), false);
    ASSERT_TRUE(flat.ok());
    EXPECT_EQ(flat->levels.size(), 1u);
}

// Opaque pictures asked for in 16 bits come as 5-6-5 levels (channels rounded to their nearest
// step), whether the file has an alpha channel or none (decoded straight to 16 bits); a picture
// with any translucent pixel keeps all its bits, and so do the pixels read back.
TEST_F(TextureFiles, SixteenBitLevelsOnlyForOpaquePictures) {
    struct Case {
        const char* name;
        bool translucent, rgbFile, sixteenBit, expect565;
    };
    for (const Case& c :
         {Case{"opaque", false, false, true, true}, Case{"rgb", false, true, true, true},
          Case{"translucent", true, false, true, false}, Case{"full", false, false, false, false},
          Case{"rgb_full", false, true, false, false}}) {
        std::string file = writePicture(std::string(c.name) + ".png");
        if (c.rgbFile) { // the same picture, saved without alpha
            SDL_Surface* rgba = IMG_Load(file.c_str());
            ASSERT_NE(rgba, nullptr);
            SDL_Surface* rgb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGB24, 0);
            ASSERT_NE(rgb, nullptr);
            ASSERT_EQ(IMG_SavePNG(rgb, file.c_str()), 0);
            SDL_FreeSurface(rgb);
            SDL_FreeSurface(rgba);
            ASSERT_EQ(readAll(file)[25], 2) << "PNG colour type: RGB";
        }
        if (c.translucent) {
            std::vector<uint8_t> px(4 * 2 * 4, 200);
            px[4 * 4 + 3] = 10;
            ASSERT_TRUE(pv::writePng(file, 4, 2, px).ok());
        }
        auto levels = pv::Texture::decodeLevels(file, true, c.sixteenBit);
        ASSERT_TRUE(levels.ok()) << levels.error();
        EXPECT_EQ(levels->rgb565, c.expect565) << c.name;
        ASSERT_EQ(levels->levels.size(), 3u) << c.name;
        for (const auto& l : levels->levels)
            EXPECT_EQ(l.rgba.size(), size_t(l.width * l.height * (c.expect565 ? 2 : 4))) << c.name;
        if (c.expect565) {
            uint16_t v[8];
            std::memcpy(v, levels->levels[0].rgba.data(), sizeof v);
            EXPECT_EQ(v[0], 0x0000u); // bottom row black, first up
            EXPECT_EQ(v[4], 0xF800u); // then red,
            EXPECT_EQ(v[5], 0x07E0u); // green,
            EXPECT_EQ(v[6], 0x001Fu); // blue
            EXPECT_EQ(v[7], 0xFFFFu); // and white
            std::memcpy(v, levels->levels[1].rgba.data(), 2);
            EXPECT_EQ(v[0], (8u << 11) | (16u << 5)); // (64, 64, 0) rounds to 8/31 and 16/63
        }
        pv::TextureDesc desc;
        desc.sixteenBit = c.sixteenBit;
        auto t = pv::Texture::loadFile(file, desc);
        ASSERT_TRUE(t.ok()) << t.error();
        EXPECT_EQ((*t)->pixels()[0], c.translucent ? 200 : 255) << c.name; // 8 bits still
    }
}

// Files refused at load are PictureFiles' cases; a picture whose structure checks out but whose
// compressed data is broken is found only when decoded: logged by name, and white.
TEST_F(TextureFiles, DamageFoundAtDecodeIsLoggedByNameAndShowsWhite) {
    std::vector<uint8_t> bytes = readAll(writePicture("good.png"));
    // Wreck the picture data inside the IDAT chunk; its length and the other chunks stay.
    size_t at = 0;
    for (size_t i = 8; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "IDAT", 4) == 0) at = i;
    ASSERT_GT(at, 0u);
    const size_t length = size_t(bytes[at - 4]) << 24 | size_t(bytes[at - 3]) << 16 |
                          size_t(bytes[at - 2]) << 8 | size_t(bytes[at - 1]);
    for (size_t k = 0; k < length; ++k)
        bytes[at + 4 + k] = uint8_t(k * 37 + 11);
    const std::string file = writeBytes("damaged.png", bytes);

    std::vector<std::string> lines;
    pv::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    auto t = pv::Texture::loadFile(file);
    ASSERT_TRUE(t.ok()) << t.error();
    const auto& px = (*t)->pixels();
    pv::setLogSink({});
    ASSERT_EQ(px.size(), 4u * 2u * 4u);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[5], 255);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged.png"), std::string::npos) << lines[0];
}

TEST_F(TextureFiles, DecodedAheadWhenAskedAndTheRunDraws) {
    writePicture("textures/wood.png");
    writePicture("textures/cap.png");
    pv::EngineDesc d;
    d.headless = true;
    d.assetsDir = dir;
    pv::Engine engine(d);
    auto idle = pv::loadResourceFor<pv::Texture>(engine, "textures/wood");
    ASSERT_TRUE(idle.ok()) << idle.error();
    (*idle)->decodeSoon(engine.resources()); // a run that does not draw: nothing happens

    engine.resources().setDecodeAhead(pv::Resources::Decoded::Pictures, true);
    auto ahead = pv::loadResourceFor<pv::Texture>(engine, "textures/cap");
    ASSERT_TRUE(ahead.ok()) << ahead.error();
    (*ahead)->decodeSoon(engine.resources());
    // Nobody asks for its pixels: a background thread decodes them by itself.
    for (int i = 0; i < 500 && !(*ahead)->decoded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE((*ahead)->decoded());
    EXPECT_FALSE((*idle)->decoded());
}

// The renderer asks the renderers still enabled at the start of each frame for their pictures;
// one hidden all along (the ball carousel while a game is on) costs no memory.
TEST_F(TextureFiles, ARendererAsksForItsPicturesOnceShown) {
    writePicture("textures/look.png");
    pv::EngineDesc d;
    d.headless = true;
    d.assetsDir = dir;
    pv::Engine engine(d);
    engine.resources().setDecodeAhead(pv::Resources::Decoded::Pictures, true);
    auto look = pv::loadResourceFor<pv::Texture>(engine, "textures/look");
    ASSERT_TRUE(look.ok()) << look.error();
    auto scene = engine.newScene("carousel");
    pv::Node& ball = scene->createNode("ball");
    auto& r = ball.addComponent<pv::MeshRenderer>();
    r.mesh = pv::Mesh::sphere();
    auto m = pv::Material::create(nullptr);
    m->setMainTexture(*look);
    r.sharedMaterials = {m};
    engine.setScene(std::move(scene));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE((*look)->decoded()); // enabled, but no frame has asked yet

    r.requestTextures();
    for (int i = 0; i < 500 && !(*look)->decoded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE((*look)->decoded());
}

} // namespace
