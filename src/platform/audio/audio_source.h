// AudioSource: plays clips on a node. One clip of its own (play, stop, loop) plus any number of
// overlapping one-shots at the source's volume; stop cuts both. The sound belongs to the node:
// deactivating the node stops it, destroying it frees its OpenAL voices.
//
// Without an audio device nothing is heard, but the source keeps time on the real-time clock:
// a clip counts as playing for its length (forever when looping), so game logic that waits for
// a sound to end behaves as it would with sound.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <memory>
#include <vector>

namespace pv {

class AudioSource : public Behaviour {
public:
    static void bind(TypeBuilder<AudioSource>& t);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A new clip stops the source's own clip (one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // 0..1; applies at once to the clip and to the one-shots still sounding.
    void setVolume(float v);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Starts the clip from its beginning (restarts it when already playing). No clip: nothing.
    void play();
    // Plays clip once on top of whatever sounds, at volume × volumeScale.
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot of this source.
    void stop();
    // The clip or any one-shot still sounds.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

private:
    // One sound of this source: on a device voice, or, without one, timed on the real-time clock.
    struct Playback {
        VoiceId voice;
        double start = 0;
        double length = 0;
        float scale = 1;
    };
    AudioDevice* device() const;
    double now() const;
    bool sounding(const Playback& p, bool looping, AudioDevice* dev) const;
    bool canPlay() const;
    void prune(AudioDevice* dev);
    void stopAll();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;

    VoiceId ownVoice_;
    Playback main_;
    bool mainActive_ = false;
    std::vector<Playback> oneShots_;
};

} // namespace pv
