// Music and sounds of the real scene, heard on the loopback device: the menu music and its two
// tracks, the game-over music alone until the screen is left, the click and the crash sounds
// following the effects setting, the cheers following theirs.
#include "game_fixture.h"

#include "audio/musicPlayer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using pvtest::GameFixture;

namespace {

struct SoundFixture : GameFixture {
    // The stored music volume the run starts with (silent unless a test wants the music).
    explicit SoundFixture(uint32_t seed = 5489u, float musicVol = 0)
        : GameFixture(seed, 1080, 1920, [musicVol](pv::Engine& e) {
              pv::AudioDeviceDesc desc;
              desc.loopbackSampleRate = 48000;
              auto dev = pv::AudioDevice::openLoopback(desc);
              if (dev) e.setService<pv::AudioDevice>(std::move(*dev));
              auto& store = e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
              store.setFloat("musicVol", musicVol);
          }) {
        device = engine.service<pv::AudioDevice>();
    }
    // Root-mean-square level of the mix over the given time, frame by frame.
    float listen(float seconds) {
        double sum = 0;
        size_t n = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            engine.frame(kFrame);
            for (float s : device->render(800)) {
                sum += double(s) * s;
                ++n;
            }
        }
        return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
    }
    std::string trackName() const {
        const auto& clip = game->musicAudioSource->clip();
        return clip ? clip->name() : "";
    }
    pv::AudioDevice* device = nullptr;
};

TEST(Music, TheMenuPlaysATrackWhenTheMusicIsOnAndTheRandomPickUsesBothTracks) {
    std::set<std::string> tracks;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SoundFixture f(seed, 0.55f);
        EXPECT_GT(f.listen(0.5f), 0.01f) << "seed " << seed;
        tracks.insert(f.trackName());
    }
    EXPECT_EQ(tracks.size(), 2u) << "both tracks come up";

    SoundFixture silent;
    EXPECT_LT(silent.listen(0.5f), 1e-4f) << "music off: no track";
    EXPECT_FALSE(silent.game->musicAudioSource->isPlaying());
}

TEST(Music, TheGameOverMusicPlaysAloneUntilTheScreenIsLeft) {
    SoundFixture f(5489u, 0.55f);
    f.startMatch();
    f.game->CHEAT_ENABLED = true;
    for (int i = 0; i < 2; ++i) {
        f.game->fallTriggerOnExit(i);
        f.game->resetBall();
        f.frames(1);
    }
    ASSERT_TRUE(f.game->bGameComplete);
    f.playOutLastCard();
    EXPECT_FALSE(musicPlayer::playNextTrack);
    f.listen(8.0f); // the game-over music ends; the menu music must not come back by itself
    EXPECT_FALSE(f.game->musicAudioSource->isPlaying());
    f.game->quitToMainMenu();
    EXPECT_TRUE(musicPlayer::playNextTrack);
    EXPECT_GT(f.listen(0.5f), 0.01f) << "the menu music is back";
}

TEST(Sounds, TheClickFollowsTheEffectsSetting) {
    for (bool on : {true, false}) {
        SoundFixture f;
        mainScript::soundEnabled = on;
        f.listen(0.2f);
        f.game->playButtonClickSound();
        const float level = f.listen(0.2f);
        if (on)
            EXPECT_GT(level, 0.005f);
        else
            EXPECT_LT(level, 1e-4f);
    }
    mainScript::soundEnabled = false;
}

TEST(Sounds, PinContactCrashesOnlyWithEffectsOn) {
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        SoundFixture f;
        f.startMatch();
        mainScript::soundEnabled = effects;
        mainScript::soundCheersEnabled = false;
        f.game->shotStarted = true;
        f.ball().setVelocity({0, 0, 60});
        const float level = f.listen(1.6f); // through the rack
        ASSERT_TRUE(f.game->hitStarted);
        if (effects)
            EXPECT_GT(level, 0.005f);
        else
            EXPECT_LT(level, 1e-4f);
    }
    mainScript::soundEnabled = false;
}

TEST(Sounds, TheTenthPinCheersOnlyWithCheersOn) {
    for (bool cheers : {true, false}) {
        SCOPED_TRACE(cheers ? "cheers on" : "cheers off");
        SoundFixture f;
        f.startMatch();
        mainScript::soundEnabled = false;
        mainScript::soundCheersEnabled = cheers;
        for (int pin = 0; pin < 10; ++pin)
            f.game->fallTriggerOnExit(pin);
        const float level = f.listen(0.5f);
        if (cheers)
            EXPECT_GT(level, 0.005f);
        else
            EXPECT_LT(level, 1e-4f);
    }
    mainScript::soundCheersEnabled = false;
}

} // namespace
