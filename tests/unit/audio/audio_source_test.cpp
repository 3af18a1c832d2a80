// Audio sources heard through OpenAL's loopback device: what plays makes samples at the
// source's volume, stop silences the source with its one-shots, one-shots overlap, isPlaying
// follows the sound, streamed clips play through, and the node's life governs the sound.
#include "audio_fixture.h"

#include <cmath>
#include <cstring>

using namespace pvtest;

namespace {

constexpr double kStereoRms = 0.5 / 1.41421356; // a 0.5 sine, unpanned

class AudioSourceTest : public AudioFixture {};

} // namespace

TEST_F(AudioSourceTest, PlayingClipMakesItsSamples) {
    EXPECT_EQ(peak(listen(0.1)), 0.0) << "silence before anything plays";
    // A stereo clip at the device's rate comes out sample for sample.
    auto pcm = tone(440, 1.0, 0.5, 2, kRate, 880);
    source->setClip(clip(pcm));
    source->play();
    EXPECT_TRUE(source->isPlaying());
    auto out = listen(0.5);
    for (long i = 0; i < 24000; i += 997) {
        EXPECT_NEAR(out[i * 2], pcm.samples[i * 2] / 32767.0, 1e-3) << i;
        EXPECT_NEAR(out[i * 2 + 1], pcm.samples[i * 2 + 1] / 32767.0, 1e-3) << i;
    }
    // A mono clip sounds in the middle: both sides alike.
    source->setClip(clip(tone(440, 1.0, 0.5, 1)));
    source->play();
    out = listen(0.3);
    EXPECT_GT(rms(out, 0, 1000), 0.15);
    EXPECT_NEAR(rms(out, 0, 1000), rms(out, 1, 1000), 1e-4);
}

TEST_F(AudioSourceTest, VolumeScalesTheSamplesAtOnce) {
    source->setClip(clip(tone(440, 2.0, 0.5, 2)));
    for (float volume : {1.0f, 0.5f, 0.2f, 0.0f}) {
        source->setVolume(volume);
        source->play();
        auto out = listen(0.2);
        EXPECT_NEAR(rms(out, 0, 500), kStereoRms * volume, 0.005) << volume;
    }
    // Changed while playing: the next frame is already at the new level.
    source->setVolume(1.0f);
    source->play();
    listen(0.1);
    source->setVolume(0.25f);
    auto out = listen(2.0 / 60);
    // The mixer glides to the new gain within the frame mixed next, then holds it.
    EXPECT_LT(rms(out, 0, 400, 800), kStereoRms * 0.7);
    EXPECT_NEAR(rms(out, 0, 800), kStereoRms * 0.25, 0.005);
    // Out-of-range volumes are clamped.
    source->setVolume(7.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    source->setVolume(-1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    source->setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    auto shot = clip(tone(440, 0.5, 0.2, 2));
    source->playOneShot(shot);
    double one = rms(listen(0.1), 0);
    EXPECT_NEAR(one, 0.2 / 1.41421356, 0.003);

    // Two at the same moment add up; neither cuts the other.
    source->stop();
    source->playOneShot(shot);
    source->playOneShot(shot);
    EXPECT_NEAR(rms(listen(0.1), 0), 2 * one, 0.005);

    // A one-shot on top of the playing clip leaves the clip playing; volumeScale scales it.
    source->stop();
    source->setClip(clip(tone(440, 2.0, 0.2, 2)));
    source->play();
    listen(0.05);
    source->playOneShot(clip(tone(1000, 0.1, 0.2, 2)), 0.5f);
    auto out = listen(0.5);
    EXPECT_TRUE(source->isPlaying());
    // After the one-shot has ended, the clip goes on at its own level.
    EXPECT_NEAR(rms(out, 0, 12000), one, 0.003);
    // The one-shot's scale is relative to the source's volume.
    source->stop();
    source->setVolume(0.5f);
    source->playOneShot(shot, 0.5f);
    EXPECT_NEAR(rms(listen(0.1), 0), one * 0.25, 0.003);
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndItsOneShots) {
    source->setClip(clip(tone(300, 3.0, 0.3, 2)));
    source->setLoop(true);
    source->play();
    source->playOneShot(clip(tone(500, 3.0, 0.3, 2)));
    source->playOneShot(clip(tone(700, 3.0, 0.3, 1)));
    EXPECT_GT(rms(listen(0.2), 0), 0.2);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    auto out = listen(0.2);
    EXPECT_LT(peak(std::vector<float>(out.begin() + 512, out.end())), 1e-6);
    EXPECT_EQ(device->oneShotVoicesInUse(), 0u);

    // Another source's one-shots are not this source's to stop.
    auto& other = f.scene().createNode("other").addComponent<pv::AudioSource>();
    other.playOneShot(clip(tone(400, 1.0, 0.3, 2)));
    source->playOneShot(clip(tone(400, 1.0, 0.3, 2)));
    source->stop();
    EXPECT_TRUE(other.isPlaying());
    EXPECT_NEAR(rms(listen(0.2), 0, 512), 0.3 / 1.41421356, 0.005);
}

TEST_F(AudioSourceTest, IsPlayingFollowsTheClip) {
    auto shortClip = clip(tone(440, 0.25, 0.3, 1));
    source->setClip(shortClip);
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    listen(0.15);
    EXPECT_TRUE(source->isPlaying());
    listen(0.15);
    EXPECT_FALSE(source->isPlaying());

    // Looping keeps it playing past its length until looping is turned off.
    source->setLoop(true);
    source->play();
    listen(0.6);
    EXPECT_TRUE(source->isPlaying());
    source->setLoop(false);
    listen(0.3);
    EXPECT_FALSE(source->isPlaying());

    // A one-shot alone makes the source count as playing while it sounds.
    source->playOneShot(shortClip);
    EXPECT_TRUE(source->isPlaying());
    listen(0.3);
    EXPECT_FALSE(source->isPlaying());

    // Play restarts from the beginning; a new clip stops the old one.
    source->play();
    listen(0.2);
    source->play();
    listen(0.15);
    EXPECT_TRUE(source->isPlaying());
    source->setClip(clip(tone(440, 1.0, 0.3, 1)));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, FullPoolCutsTheOldestOneShot) {
    // The fixture's pool holds 8 voices.
    auto longShot = clip(tone(440, 5.0, 0.05, 2));
    for (int i = 0; i < 8; ++i)
        source->playOneShot(longShot);
    EXPECT_NEAR(rms(listen(0.1), 0), 8 * 0.05 / 1.41421356, 0.01);
    auto& other = f.scene().createNode("other").addComponent<pv::AudioSource>();
    other.playOneShot(longShot);
    EXPECT_EQ(device->oneShotVoicesInUse(), 8u);
    EXPECT_NEAR(rms(listen(0.1), 0, 512), 8 * 0.05 / 1.41421356, 0.01);
    EXPECT_TRUE(other.isPlaying());
    // The cut one-shot no longer belongs to anyone; the others still answer to their source.
    source->stop();
    EXPECT_NEAR(rms(listen(0.1), 0, 512), 0.05 / 1.41421356, 0.003);
    EXPECT_EQ(device->oneShotVoicesInUse(), 1u);
}

TEST_F(AudioSourceTest, FinishedOneShotsReturnTheirVoices) {
    auto blip = clip(tone(440, 0.02, 0.3, 1));
    for (int round = 0; round < 50; ++round) {
        source->playOneShot(blip);
        listen(1.0 / 30);
    }
    EXPECT_EQ(device->oneShotVoicesInUse(), 0u);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StreamedClipPlaysThroughLoopsAndEnds) {
    auto pcm = tone(440, 1.0, 0.5, 2, kRate);
    auto streamed = pv::AudioClip::fromFileBytes(oggBytes(pcm), "music", pv::AudioClipDesc{0.0});
    ASSERT_TRUE(streamed) << streamed.error();
    ASSERT_TRUE((*streamed)->isStreamed());
    source->setClip(*streamed);
    source->play();
    // Each 10 ms of the second sounds: the stream is refilled in time.
    auto out = listen(0.9);
    for (long from = 0; from + 480 <= 43200; from += 480)
        ASSERT_GT(rms(out, 0, from, from + 480), 0.3) << "gap at frame " << from;
    EXPECT_TRUE(source->isPlaying());
    listen(0.3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_LT(rms(listen(0.1), 0), 1e-6);

    // Looping: well past its length, still sounding without a gap.
    source->setLoop(true);
    source->play();
    out = listen(2.5);
    for (long from = 0; from + 480 <= static_cast<long>(out.size() / 2); from += 480)
        ASSERT_GT(rms(out, 0, from, from + 480), 0.3) << "gap at frame " << from;
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StreamThatRanDryBetweenFramesCarriesOn) {
    auto streamed = pv::AudioClip::fromFileBytes(oggBytes(tone(440, 3.0, 0.5, 2, kRate)), "music", {0.0});
    ASSERT_TRUE(streamed);
    source->setClip(*streamed);
    source->play();
    listen(0.1);
    // A long stall: the mixer plays out everything queued with no frame to refill it.
    device->render(kRate);
    EXPECT_TRUE(source->isPlaying());
    auto out = listen(0.3);
    EXPECT_GT(rms(out, 0, 4800), 0.3);
}

TEST_F(AudioSourceTest, StreamedOneShotPlaysToTheEnd) {
    auto streamed = pv::AudioClip::fromFileBytes(oggBytes(tone(440, 1.5, 0.5, 2, kRate)), "jingle", {0.0});
    ASSERT_TRUE(streamed);
    source->playOneShot(*streamed);
    auto out = listen(1.4);
    EXPECT_GT(rms(out, 0, 62000, 66000), 0.3);
    EXPECT_TRUE(source->isPlaying());
    listen(0.3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DamagedPagesInsideAStreamAreSkipped) {
    // Noise on top of the tone makes enough pages to damage some in the middle.
    auto pcm = tone(440, 2.0, 0.4, 2, kRate);
    uint32_t seed = 1;
    for (int16_t& s : pcm.samples) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(s + static_cast<int>(seed >> 20) - 2048);
    }
    auto bytes = oggBytes(pcm);
    std::vector<size_t> pages;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "OggS", 4) == 0) pages.push_back(i);
    ASSERT_GE(pages.size(), 8u);
    // Wreck two pages in the middle (their checksums fail); headers and the rest stay whole.
    size_t mid = pages.size() / 2;
    for (size_t i = pages[mid] + 27; i < pages[mid + 2]; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    auto streamed = pv::AudioClip::fromFileBytes(bytes, "damaged", {0.0});
    ASSERT_TRUE(streamed) << streamed.error();
    source->setClip(*streamed);
    source->play();
    auto out = listen(2.5);
    EXPECT_FALSE(source->isPlaying());
    // The sound before and after the damage is there.
    EXPECT_GT(rms(out, 0, 0, 4800), 0.25);
    // The granule position of the last whole page before the damage: frames decoded up to it.
    int64_t before = 0;
    for (int b = 7; b >= 0; --b)
        before = (before << 8) | bytes[pages[mid - 1] + 6 + b];
    long last = 0;
    for (long i = 0; i < static_cast<long>(out.size() / 2); ++i)
        if (std::fabs(out[i * 2]) > 0.1) last = i;
    EXPECT_GT(last, before + kRate / 10) << "sound after the damaged pages";
}

TEST_F(AudioSourceTest, NoClipLeavesTheSourceIdle) {
    source->play();
    source->playOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(peak(listen(0.1)), 0.0);
}

TEST_F(AudioSourceTest, TheNodeGovernsTheSound) {
    source->setClip(clip(tone(440, 5.0, 0.5, 2)));
    source->play();
    source->playOneShot(clip(tone(880, 5.0, 0.2, 2)));
    listen(0.1);

    // Deactivating the node stops everything; playing on an inactive node does nothing.
    node->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    auto quiet = listen(0.1);
    EXPECT_LT(peak(std::vector<float>(quiet.begin() + 1024, quiet.end())), 1e-6);
    source->play();
    EXPECT_FALSE(source->isPlaying());

    // playOnAwake starts the clip whenever the node comes back.
    source->setPlayOnAwake(true);
    node->setActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(rms(listen(0.1), 0, 512), kStereoRms, 0.005);

    // Destroying the node silences it and gives its voices back.
    source->playOneShot(clip(tone(880, 5.0, 0.2, 2)));
    f.scene().destroy(*node);
    auto out = listen(0.1);
    EXPECT_LT(rms(out, 0, 1024), 1e-6);
    EXPECT_EQ(device->oneShotVoicesInUse(), 0u);
}

TEST_F(AudioSourceTest, ClipOutlivesTheDeviceThatFirstPlayedIt) {
    // A clip kept past its device (held in a static, say) is handed afresh to the next one.
    auto kept = clip(tone(440, 0.2, 0.5, 1));
    {
        auto dev = pv::AudioDevice::openLoopback();
        ASSERT_TRUE(dev);
        auto v = (*dev)->createVoice();
        ASSERT_TRUE((*dev)->play(v, kept, 1.0f, false));
    }
    // The fixture's device plays the same clip afresh.
    source->setClip(kept);
    source->play();
    EXPECT_GT(rms(listen(0.1), 0), 0.1);
}

TEST_F(AudioSourceTest, APlayedClipsSamplesAreKeptByOpenAlAlone) {
    // A short Ogg clip: once OpenAL has the samples our decoded copy goes, and a later device
    // decodes them again from the file's bytes.
    auto ogg = pv::AudioClip::fromFileBytes(oggBytes(tone(440, 0.3, 0.5, 1, kRate)), "tone.ogg");
    ASSERT_TRUE(ogg) << ogg.error();
    auto kept = *ogg;
    EXPECT_EQ(kept->samples().size(), size_t(kept->frames()));
    {
        auto dev = pv::AudioDevice::openLoopback();
        ASSERT_TRUE(dev);
        auto v = (*dev)->createVoice();
        ASSERT_TRUE((*dev)->play(v, kept, 1.0f, false));
        EXPECT_FALSE(kept->decoded());
    }
    for (int play = 0; play < 2; ++play) { // decoded again, then from OpenAL's buffer
        SCOPED_TRACE(play);
        source->setClip(kept);
        source->play();
        EXPECT_GT(rms(listen(0.1), 0), 0.1);
        EXPECT_FALSE(kept->decoded());
    }
}
