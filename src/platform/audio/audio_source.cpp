/*
 * Plays a node's own clip and its one-shots, each tracked as a Playback that sits on a device
 * voice or, without one, is timed by the real-time clock. The main clip keeps one voice that is
 * created on first play and reused, while one-shots borrow pooled voices. update() pumps the
 * device and then forgets sounds that have ended; disabling or destroying the source stops them
 * all.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/time.h"

#include <algorithm>
#include <cmath>

namespace pv {

void AudioSource::bind(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_);
    t.field("volume", &AudioSource::volume_);
    t.field("loop", &AudioSource::loop_);
    t.field("playOnAwake", &AudioSource::playOnAwake_);
    t.method("play", &AudioSource::play);
    t.method("stop", &AudioSource::stop);
}

AudioDevice* AudioSource::device() const {
    return engine().service<AudioDevice>();
}

double AudioSource::now() const {
    return engine().time().realtimeSinceStartup;
}

bool AudioSource::canPlay() const {
    return enabled() && !isDestroyed() && node().activeInHierarchy();
}

// Without a voice the clock decides: a 2 second clip started at 10.0 sounds until 12.0, or for
// ever when looping. A voice cut for another one-shot counts as ended.
bool AudioSource::sounding(const Playback& p, bool looping, AudioDevice* dev) const {
    if (p.voice.valid()) return dev && dev->isPlaying(p.voice);
    return looping || now() < p.start + p.length;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (mainActive_) {
        if (AudioDevice* dev = device()) dev->stop(ownVoice_);
        mainActive_ = false;
    }
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    AudioDevice* dev = device();
    if (!dev) return;
    if (mainActive_) dev->setGain(ownVoice_, volume_);
    // Ids of voices that have since been handed on are ignored by the device.
    for (const Playback& p : oneShots_)
        dev->setGain(p.voice, volume_ * p.scale);
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    if (AudioDevice* dev = device(); dev && mainActive_) dev->setLoop(ownVoice_, on);
}

void AudioSource::play() {
    if (!clip_ || !canPlay()) return;
    // The field is also bound by name and can be set without setVolume(), so its range is enforced
    // again here.
    volume_ = std::isfinite(volume_) ? std::clamp(volume_, 0.0f, 1.0f) : 0.0f;
    main_ = Playback{};
    main_.start = now();
    main_.length = clip_->length();
    // Set before the device is looked up, so a silent run still counts the clip as playing.
    mainActive_ = true;
    AudioDevice* dev = device();
    if (!dev) return;
    if (!ownVoice_.valid()) ownVoice_ = dev->createVoice();
    if (!ownVoice_.valid()) return; // out of OpenAL sources: keep time silently
    main_.voice = ownVoice_;
    if (!dev->play(ownVoice_, clip_, volume_, loop_)) mainActive_ = false;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !canPlay()) return;
    AudioDevice* dev = device();
    prune(dev);
    Playback p;
    p.start = now();
    p.length = clip->length();
    p.scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    if (dev) {
        p.voice = dev->acquireOneShotVoice();
        // An invalid voice is not a failure: the one-shot is then timed by the clock.
        if (p.voice.valid() && !dev->play(p.voice, clip, volume_ * p.scale, false)) {
            dev->releaseVoice(p.voice);
            return;
        }
    }
    oneShots_.push_back(p);
}

void AudioSource::stop() {
    stopAll();
}

void AudioSource::stopAll() {
    AudioDevice* dev = device();
    if (dev) {
        if (mainActive_) dev->stop(ownVoice_);
        for (const Playback& p : oneShots_)
            dev->releaseVoice(p.voice);
    }
    mainActive_ = false;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioDevice* dev = device();
    if (mainActive_ && sounding(main_, loop_, dev)) return true;
    for (const Playback& p : oneShots_)
        if (sounding(p, false, dev)) return true;
    return false;
}

void AudioSource::prune(AudioDevice* dev) {
    if (mainActive_ && !sounding(main_, loop_, dev)) mainActive_ = false;
    std::erase_if(oneShots_, [&](const Playback& p) { return !sounding(p, false, dev); });
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() {
    stopAll();
}

void AudioSource::onDestroy() {
    stopAll();
    // stopAll() only silences the source's own voice; this gives it back for reuse.
    if (AudioDevice* dev = device()) dev->releaseVoice(ownVoice_);
    ownVoice_ = {};
}

void AudioSource::update() {
    AudioDevice* dev = device();
    // Every source asks, but the device pumps once per frame number. Pumping first restarts dry
    // streams before prune() judges them.
    if (dev) dev->pumpForFrame(time().frameCount);
    prune(dev);
}

} // namespace pv
