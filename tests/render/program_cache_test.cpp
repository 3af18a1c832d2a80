// Linked programs kept on disk: a program handed back from its file must draw exactly as the
// compiled one, with its uniforms; a damaged, truncated or foreign file must be thrown away and the
// program compiled and kept again; a folder that cannot be written only costs the compile.
#include "picture_support.h"

#include "../support/log_capture.h"
#include "platform/render/program_cache.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace pv {
namespace {

namespace fs = std::filesystem;

// One triangle over the whole target in a colour of the caller's choosing.
const char* kVertex = R"(
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
std::string fragment(const std::string& scale) {
    return "uniform vec4 _Colour;\nout vec4 fragColour;\nvoid main() { fragColour = _Colour * " + scale +
           "; }\n";
}

constexpr int kSide = 8;

using Pixel = std::array<uint8_t, 4>;

// Within one level per channel: how the driver rounds a half is its own business.
::testing::AssertionResult near(const Pixel& got, const Pixel& want) {
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(int(got[i]) - int(want[i])) > 1)
            return ::testing::AssertionFailure()
                   << "got " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << "," << int(got[3])
                   << " want " << int(want[0]) << "," << int(want[1]) << "," << int(want[2]) << ","
                   << int(want[3]);
    return ::testing::AssertionSuccess();
}

class ProgramCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto run = pvtest::openPictureRun(kSide, kSide);
        ASSERT_TRUE(run.ok()) << run.error();
        run_ = std::move(*run);
        folder_ = fs::temp_directory_path() / ("pv-programs-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        program_cache::setFolder(folder_);
        if (!program_cache::usable()) GTEST_SKIP() << "this context offers no program binary format";
        target_ = RenderTexture::create(kSide, kSide, 0);
        glGenVertexArrays(1, &vao_);
    }
    void TearDown() override {
        program_cache::setFolder({});
        if (vao_) glDeleteVertexArrays(1, &vao_);
        target_.reset();
        run_.offscreen.reset();
        run_.engine.reset();
        fs::remove_all(folder_);
    }

    // The centre pixel of the shader's triangle in the given colour, as RGBA8.
    Pixel draw(Shader& shader, float r, float g, float b) {
        const unsigned program = shader.program();
        EXPECT_NE(program, 0u) << shader.label() << " has no program";
        glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
        glViewport(0, 0, kSide, kSide);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform4f(shader.uniform("_Colour"), r, g, b, 1.0f);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
        const std::vector<uint8_t> px = target_->readPixels();
        const size_t at = (size_t(kSide / 2) * kSide + kSide / 2) * 4;
        return {px[at], px[at + 1], px[at + 2], px[at + 3]};
    }

    static std::shared_ptr<Shader> make(const std::string& scale = "1.0") {
        return Shader::fromSource("cache_probe", kVertex, fragment(scale));
    }

    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        if (fs::exists(folder_))
            for (const auto& e : fs::directory_iterator(folder_))
                out.push_back(e.path());
        return out;
    }

    pvtest::PictureRun run_;
    std::shared_ptr<RenderTexture> target_;
    unsigned vao_ = 0;
    fs::path folder_;
};

TEST_F(ProgramCacheTest, KeptProgramDrawsLikeTheCompiledOne) {
    const auto before = program_cache::counts();
    auto compiled = make();
    const auto fromSource = draw(*compiled, 1.0f, 0.5f, 0.25f);
    EXPECT_TRUE(near(fromSource, {255, 128, 64, 255}));
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(program_cache::counts().stored, before.stored + 1);
    EXPECT_EQ(program_cache::counts().loaded, before.loaded);

    auto kept = make();
    EXPECT_EQ(draw(*kept, 1.0f, 0.5f, 0.25f), fromSource);
    EXPECT_EQ(program_cache::counts().loaded, before.loaded + 1);
    // Its uniforms are its own, not frozen at what the first program drew with.
    EXPECT_TRUE(near(draw(*kept, 0.0f, 1.0f, 0.0f), {0, 255, 0, 255}));

    // Other sources are another program: never the kept one.
    auto other = make("0.5");
    EXPECT_TRUE(near(draw(*other, 1.0f, 0.5f, 0.25f), {128, 64, 32, 128}));
    EXPECT_EQ(program_cache::counts().loaded, before.loaded + 1);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(ProgramCacheTest, UnusableFilesAreReplaced) {
    using Bytes = std::vector<char>;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
        const char* logged;
    };
    // The header is 40 bytes: magic, key, the two source lengths, format, binary length, checksum.
    const Case cases[] = {
        {"cut inside the header", [](Bytes& b) { b.resize(10); }, "shorter than its header"},
        {"cut inside the binary", [](Bytes& b) { b.resize(b.size() - 5); }, "length does not match"},
        {"one byte of the binary changed", [](Bytes& b) { b.back() ^= 0x5a; }, "damaged (checksum)"},
        {"not a program file", [](Bytes& b) { std::memcpy(b.data(), "GIF89a\0\0", 8); },
         "not a program file"},
        {"other sources", [](Bytes& b) { b[16] ^= 1; }, "made from other sources"},
        // No file at all: a FIFO under the name used to block the start for ever.
        {"a FIFO", nullptr, "not a regular file (a FIFO)"},
        {"binary the driver refuses",
         [](Bytes& b) {
             // Well formed for us, with a checksum that matches: only the driver can tell.
             for (size_t i = 40; i < b.size(); ++i)
                 b[i] = char(i * 7);
             uint64_t h = 1469598103934665603ull;
             for (size_t i = 40; i < b.size(); ++i)
                 h = (h ^ uint8_t(b[i])) * 1099511628211ull;
             std::memcpy(b.data() + 32, &h, 8);
         },
         "the driver no longer takes this binary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        auto first = make();
        ASSERT_NE(first->program(), 0u);
        ASSERT_EQ(files().size(), 1u);
        const fs::path file = files()[0];
        Bytes bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (c.spoil) {
            c.spoil(bytes);
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), std::streamsize(bytes.size()));
        } else {
            fs::remove(file);
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }

        const auto before = program_cache::counts();
        {
            pvtest::LogCapture log;
            auto second = make();
            EXPECT_TRUE(near(draw(*second, 0.0f, 0.0f, 1.0f), {0, 0, 255, 255}));
            EXPECT_EQ(log.count(file.string()), 1) << "the log names the file";
            EXPECT_EQ(log.count(c.logged), 1);
        }
        EXPECT_EQ(program_cache::counts().discarded, before.discarded + 1);
        EXPECT_EQ(program_cache::counts().loaded, before.loaded);
        // Compiled again and kept again: the next one comes from the file.
        auto third = make();
        EXPECT_TRUE(near(draw(*third, 0.0f, 0.0f, 1.0f), {0, 0, 255, 255}));
        EXPECT_EQ(program_cache::counts().loaded, before.loaded + 1);
    }
}

TEST_F(ProgramCacheTest, UnwritableFolderOnlyCostsTheCompile) {
    // A file where the folder should be: nothing can be made under it.
    std::ofstream(folder_.string()) << "in the way";
    pvtest::LogCapture log;
    const auto before = program_cache::counts();
    for (int i = 0; i < 2; ++i) {
        auto s = make();
        EXPECT_TRUE(near(draw(*s, 1.0f, 1.0f, 1.0f), {255, 255, 255, 255}));
    }
    EXPECT_EQ(program_cache::counts().stored, before.stored);
    EXPECT_EQ(program_cache::counts().loaded, before.loaded);
    EXPECT_EQ(log.count("program cache: cannot write under"), 1) << "said once, not per program";
    fs::remove(folder_);
}

TEST_F(ProgramCacheTest, OldestFilesGoOnceTheFolderIsFull) {
    // Left by earlier versions of the shaders: 205 files, the first ones the oldest.
    fs::create_directories(folder_);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 205; ++i) {
        const fs::path f = folder_ / ("old" + std::to_string(i) + ".bin");
        std::ofstream(f) << "stale";
        fs::last_write_time(f, now - std::chrono::hours(1000 - i));
    }
    std::ofstream(folder_ / "notes.txt") << "not ours to remove";
    auto s = make();
    ASSERT_NE(s->program(), 0u);
    std::vector<fs::path> left = files();
    EXPECT_EQ(left.size(), 201u) << "200 programs and the file that is not one";
    EXPECT_TRUE(fs::exists(folder_ / "notes.txt"));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(fs::exists(folder_ / ("old" + std::to_string(i) + ".bin"))) << "old" << i;
    EXPECT_TRUE(fs::exists(folder_ / "old6.bin"));
    // The program just kept is among those left, and loads.
    auto again = make();
    const auto before = program_cache::counts();
    EXPECT_TRUE(near(draw(*again, 1.0f, 0.0f, 0.0f), {255, 0, 0, 255}));
    EXPECT_EQ(program_cache::counts().loaded, before.loaded + 1);
}

// A warm start stores nothing, and pruning used to run only after a store: a folder of
// thousands of files from old drivers and shader versions never shrank.
TEST_F(ProgramCacheTest, AStartThatOnlyLoadsStillPrunesTheFolder) {
    auto first = make();
    ASSERT_NE(first->program(), 0u);
    ASSERT_EQ(files().size(), 1u);
    const fs::path kept = files()[0];
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(kept, now - std::chrono::hours(5000)); // used long ago, and used now
    for (int i = 0; i < 3000; ++i) {
        const fs::path f = folder_ / ("old" + std::to_string(i) + (i % 10 ? ".bin" : ".bin.tmp4242"));
        std::ofstream(f) << "stale";
        fs::last_write_time(f, now - std::chrono::hours(4000 - i));
    }
    program_cache::setFolder(folder_); // the next start
    const auto before = program_cache::counts();
    auto again = make();
    EXPECT_TRUE(near(draw(*again, 0.0f, 1.0f, 0.0f), {0, 255, 0, 255}));
    EXPECT_EQ(program_cache::counts().loaded, before.loaded + 1);
    EXPECT_EQ(program_cache::counts().stored, before.stored) << "a start that only loads";
    EXPECT_EQ(files().size(), 200u);
    EXPECT_TRUE(fs::exists(kept)) << "the file in use is the newest once loaded";
    EXPECT_TRUE(fs::exists(folder_ / "old2801.bin"));
    EXPECT_FALSE(fs::exists(folder_ / "old2799.bin"));
    EXPECT_TRUE(fs::exists(folder_ / "old2990.bin.tmp4242"));
    EXPECT_FALSE(fs::exists(folder_ / "old2700.bin.tmp4242")) << "left by a killed run";
}

} // namespace
} // namespace pv
