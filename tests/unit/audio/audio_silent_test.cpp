// Without an audio device the game runs silent, yet sources keep time on the real-time clock so
// that game logic reading isPlaying behaves as with sound.
#include "audio_fixture.h"

using namespace pvtest;

namespace {

// The counterpart of AudioFixture without a device: the source has only the clock to tell how long
// a clip lasts, and simulate() moves that clock on.
class SilentAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first, because with a device present the tests below would no longer exercise
        // the silent path.
        ASSERT_EQ(f.engine.service<pv::AudioDevice>(), nullptr);
        node = &f.scene().createNode("music");
        source = &node->addComponent<pv::AudioSource>();
        f.frames(1);
    }
    std::shared_ptr<pv::AudioClip> clip(double seconds) {
        return pv::AudioClip::fromPcm(tone(440, seconds, 0.5, 1, 22050), "tone");
    }
    EngineFixture f;
    pv::Node* node = nullptr;
    pv::AudioSource* source = nullptr;
};

} // namespace

TEST_F(SilentAudio, ClipCountsAsPlayingForItsLength) {
    source->setClip(clip(0.5));
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // 0.4 s is short of the 0.5 s clip; the next 0.2 s brings the total to 0.6 s and past its end.
    f.simulate(0.4);
    EXPECT_TRUE(source->isPlaying());
    f.simulate(0.2);
    EXPECT_FALSE(source->isPlaying());

    // Looping: until stopped. Paused game time does not matter; real time runs.
    source->setLoop(true);
    source->play();
    f.engine.time().timeScale = 0;
    f.simulate(2.0);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudio, OneShotsAndStopKeepTheirMeaning) {
    source->playOneShot(clip(0.3));
    source->playOneShot(clip(0.6));
    // Both one-shots start together. At 0.4 s the 0.3 s one is over and the 0.6 s one still
    // counts; at 0.7 s both have ended.
    f.simulate(0.4);
    EXPECT_TRUE(source->isPlaying());
    f.simulate(0.3);
    EXPECT_FALSE(source->isPlaying());

    // Five seconds with no time simulated in between, so only the stop, or further down the
    // deactivated node, can end the playing.
    source->playOneShot(clip(5.0));
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    source->setClip(clip(5.0));
    source->play();
    node->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_FALSE(source->isPlaying()) << "an inactive node plays nothing";
    source->setVolume(0.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

TEST_F(SilentAudio, RegisteredForScenesAndCalls) {
    const pv::TypeInfo* info = pv::types().find("AudioSource");
    ASSERT_NE(info, nullptr);
    for (const char* field : {"clip", "volume", "loop", "playOnAwake"})
        EXPECT_NE(info->field(field), nullptr) << field;
    source->setClip(clip(1.0));
    // Calls through the type registry by name, as a caller without the C++ type would, with an
    // empty value for the argument.
    info->method("play")->call(source, pv::Value());
    EXPECT_TRUE(source->isPlaying());
    info->method("stop")->call(source, pv::Value());
    EXPECT_FALSE(source->isPlaying());
}

TEST(InstallAudio, HeadlessRunIsSilentWithOneLogLine) {
    EngineFixture f;
    // Created after the engine, so only lines written from here on are counted.
    LogCapture log;
    pv::installAudio(f.engine, true);
    EXPECT_EQ(f.engine.service<pv::AudioDevice>(), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("audio"), std::string::npos);
}
