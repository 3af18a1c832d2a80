// Clips by resource path: extensions, decoded or streamed, the cache, and a missing or broken
// clip that is named once in the log and leaves scene fields empty.
#include "audio_fixture.h"

#include "platform/audio/audio_clip.h"
#include "platform/scene/scene_file.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace pvtest;

namespace {

// Gives each test an engine whose assets directory is a fresh temporary folder. SetUp makes the
// folder tree and points the engine's resources at it, write() fills it, load() asks for clips by
// path, and TearDown deletes it, so files from one test are not there for the next.
class ClipResources : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Tests within one process run in turn and share the name.
        dir = fs::temp_directory_path() / ("pv_audio_clip_" + std::to_string(::getpid()));
        fs::create_directories(dir / "sounds");
        fs::create_directories(dir / "resources" / "Musics");
        fs::create_directories(dir / "scenes");
        f.engine.resources().setAssetsDir(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The folder part of rel must be one that SetUp made, because ofstream creates no directories.
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it.
    void write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    pv::Result<std::shared_ptr<pv::AudioClip>> load(const std::string& path) {
        return pv::loadResourceFor<pv::AudioClip>(f.engine, path);
    }

    fs::path dir;
    EngineFixture f;
};

} // namespace

TEST_F(ClipResources, FindsWavAndOggByPathAndCachesThem) {
    write("sounds/click.wav", wavBytes(tone(1000, 0.05, 0.5, 1, 22050)));
    // Stored below resources/ but asked for without that prefix further down, while the files in
    // sounds/ are asked for by their path from the assets directory. The name also has a space in
    // it.
    write("resources/Musics/Jamaican Roots.ogg", oggBytes(tone(220, 9.0, 0.3, 2, 22050)));
    write("sounds/cheer.ogg", oggBytes(tone(330, 0.4, 0.3, 1, 22050)));

    auto click = load("sounds/click");
    ASSERT_TRUE(click) << click.error();
    EXPECT_EQ((*click)->name(), "sounds/click");
    EXPECT_NEAR((*click)->length(), 0.05, 1e-3);
    EXPECT_FALSE((*click)->isStreamed());

    auto cheer = load("sounds/cheer");
    ASSERT_TRUE(cheer) << cheer.error();
    EXPECT_FALSE((*cheer)->isStreamed());
    // 0.4 s at 22050 Hz is 8820 frames.
    EXPECT_EQ((*cheer)->frames(), 8820);

    // Long clips keep only the compressed file and decode as they play.
    auto music = load("Musics/Jamaican Roots");
    ASSERT_TRUE(music) << music.error();
    EXPECT_TRUE((*music)->isStreamed());
    EXPECT_TRUE((*music)->samples().empty());
    EXPECT_EQ((*music)->channels(), 2);
    EXPECT_NEAR((*music)->length(), 9.0, 1e-3);

    auto again = load("sounds/click");
    ASSERT_TRUE(again);
    // Compares addresses, not contents: the second load must hand out the very same clip object.
    // The first pointer is still held here, so the clip cannot have been freed in between.
    EXPECT_EQ(again->get(), click->get());
}

TEST_F(ClipResources, ShortOggDecodesWhenFirstPlayedOrAheadWhenTheRunHasSound) {
    write("sounds/cheer.ogg", oggBytes(tone(330, 0.4, 0.3, 1, 22050)));
    write("sounds/roll.ogg", oggBytes(tone(110, 0.4, 0.3, 1, 22050)));
    auto cheer = load("sounds/cheer");
    ASSERT_TRUE(cheer) << cheer.error();
    // The order of these checks matters: samples() is what triggers the decoding, so the frame
    // count and decoded() have to be read before it. The clip is mono, so 8820 frames are also
    // 8820 samples.
    EXPECT_EQ((*cheer)->frames(), 8820); // from the headers
    EXPECT_FALSE((*cheer)->decoded());   // a silent run never pays for the samples
    EXPECT_EQ((*cheer)->samples().size(), 8820u);
    EXPECT_TRUE((*cheer)->decoded());

    // Has to be set before the load it should affect. A second file is used because the first clip
    // is already decoded.
    f.engine.resources().setDecodeAhead(pv::Resources::Decoded::Sounds, true);
    auto roll = load("sounds/roll");
    ASSERT_TRUE(roll) << roll.error();
    // Waits at most 500 times 10 ms, about 5 s, and stops as soon as the clip is ready. It polls
    // decoded() because a call to samples() would do the decoding itself and prove nothing about
    // the background thread.
    for (int i = 0; i < 500 && !(*roll)->decoded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE((*roll)->decoded()); // nobody played it: a background thread did the work
}

TEST_F(ClipResources, MissingOrBrokenClipIsLoggedOnceByName) {
    // Three ways to be broken: a RIFF header with no chunks after it, the Ogg magic followed by
    // bytes that form no page, and plain text under a .wav name. The path list below adds a file
    // that does not exist and a path that climbs out of the assets directory.
    write("sounds/broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    write("sounds/noise.ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8});
    write("sounds/text.wav", {'h', 'e', 'l', 'l', 'o'});
    for (const char* path : {"Musics/none", "sounds/broken", "sounds/noise", "sounds/text", "../outside"}) {
        // A new capture for each path starts the count at zero. The error comes back on all three
        // attempts, but only one of them may write to the log.
        LogCapture log;
        for (int attempt = 0; attempt < 3; ++attempt) {
            auto r = load(path);
            ASSERT_FALSE(r) << path;
            EXPECT_NE(r.error().find(path), std::string::npos) << r.error();
        }
        // Together the two checks say that there is one line in total and that it is the one
        // naming the path.
        EXPECT_EQ(log.lines.size(), 1u) << path;
        EXPECT_EQ(log.count(path), 1) << path;
    }
}

TEST_F(ClipResources, SceneFieldWithAMissingClipStaysEmptyAndTheSceneLoads) {
    write("sounds/roll.wav", wavBytes(tone(100, 0.2)));
    // Installed before the scene is parsed and built, so the line about the missing clip is caught
    // whichever of the two steps writes it.
    LogCapture log;
    auto desc = pv::parseSceneText(R"({"nodes": [
        {"name": "ballRollingSoundObj", "components": [{"type": "AudioSource", "clip": "sounds/roll",
          "volume": 0.25, "loop": true}]},
        {"name": "music", "components": [{"type": "AudioSource", "clip": "sounds/missing", "playOnAwake": true}]}
    ]})",
                                   "scenes/t.json", dir);
    ASSERT_TRUE(desc) << desc.error();
    auto scene = f.engine.newScene("t");
    auto built = pv::buildScene(*desc, *scene);
    ASSERT_TRUE(built) << built.error();
    auto* roll = scene->find("ballRollingSoundObj")->getComponent<pv::AudioSource>();
    auto* music = scene->find("music")->getComponent<pv::AudioSource>();
    ASSERT_TRUE(roll && music);
    ASSERT_TRUE(roll->clip());
    EXPECT_EQ(roll->clip()->name(), "sounds/roll");
    EXPECT_FLOAT_EQ(roll->volume(), 0.25f);
    EXPECT_TRUE(roll->loop());
    EXPECT_FALSE(music->clip());
    EXPECT_TRUE(music->playOnAwake());
    EXPECT_EQ(log.count("sounds/missing"), 1);

    // Made live, the source without a clip stays idle.
    f.engine.setScene(std::move(scene));
    f.frames(2);
    // Looked up again through the engine, since the local scene pointer was moved from when the
    // scene went live.
    EXPECT_FALSE(f.engine.scene()->find("music")->getComponent<pv::AudioSource>()->isPlaying());
}

// A clip that cannot be found leaves the field empty, but a number where a path belongs fails the
// build. Parsing still succeeds, as the field is only checked against its type in buildScene, and
// the error names the component and field.
TEST_F(ClipResources, SceneFieldOfTheWrongKindIsAnError) {
    auto desc = pv::parseSceneText(
        R"({"nodes": [{"name": "n", "components": [{"type": "AudioSource", "clip": 3}]}]})", "scenes/t.json",
        dir);
    ASSERT_TRUE(desc) << desc.error();
    auto scene = f.engine.newScene("t");
    auto built = pv::buildScene(*desc, *scene);
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().find("AudioSource.clip"), std::string::npos) << built.error();
}
