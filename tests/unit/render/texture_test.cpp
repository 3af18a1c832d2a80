// Picture files as textures: the size from the header at load, the pixels only when needed (or
// ahead on a background thread when the run draws), mipmap levels ready for the upload, and bad
// files named in the error.
#include "platform/app/screenshot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/value_traits.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST_F(TextureFiles, BadFilesAreNamedAtLoadOrAtDecode) {
    std::string good = writePicture("good.png");
    std::vector<uint8_t> damaged = readAll(good);
    for (size_t i = 33; i < damaged.size(); ++i)
        damaged[i] = uint8_t(i * 7); // the header stays, the picture data does not
    struct Case {
        std::string file;
        bool loads;
        const char* says;
    } cases[] = {
        {writeBytes("text.png", {'h', 'e', 'l', 'l', 'o'}), false, "not a PNG or JPEG"},
        {(dir / "absent.png").string(), false, "cannot open"},
        {writeBytes("huge.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,    1,    0,    0,    0, 0, 0, 16}),
         false, "larger than"},
        {writeBytes("damaged.png", damaged), true, "damaged.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        pv::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
        auto t = pv::Texture::loadFile(c.file);
        ASSERT_EQ(t.ok(), c.loads) << c.file;
        if (!c.loads) {
            EXPECT_NE(t.error().find(c.file), std::string::npos) << t.error();
            EXPECT_NE(t.error().find(c.says), std::string::npos) << t.error();
        } else {
            // A body found broken at decode is logged by name and shows white.
            const auto& px = (*t)->pixels();
            ASSERT_EQ(px.size(), size_t((*t)->width()) * (*t)->height() * 4);
            EXPECT_EQ(px[0], 255);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        }
        pv::setLogSink({});
    }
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
