// AudioDevice: the engine's sound output (engine.service<AudioDevice>()), over OpenAL Soft.
// It owns every OpenAL source as a "voice": each audio source keeps one voice of its own, and
// one-shots borrow voices from a shared pool that cuts its oldest sound when full. Streamed clips
// are refilled by pump(), once a frame. A loopback device mixes into memory on request instead
// of into a sound card, which is how tests listen to what was played.
//
// No device is fine: installAudio() logs one line and the game runs silent.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class AudioClip;
class Engine;

struct AudioDeviceDesc {
    int maxOneShotVoices = 32;
    // A streamed clip keeps this many buffers of this many frames queued (about 0.7 s at 44.1 kHz).
    int streamBuffers = 4;
    int streamBufferFrames = 8192;
    int loopbackSampleRate = 48000;
};

// A voice as seen by its owner. A voice that was released, reclaimed after its one-shot ended or
// cut for a newer one-shot has a new generation, so an old id simply stops working.
struct VoiceId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
};

class AudioDevice {
public:
    // The system's default output.
    static Result<std::unique_ptr<AudioDevice>> openDefault(const AudioDeviceDesc& desc = {});
    // An offline device: nothing is heard; render() mixes the next samples on demand.
    static Result<std::unique_ptr<AudioDevice>> openLoopback(const AudioDeviceDesc& desc = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const std::string& name() const { return name_; }
    bool isLoopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }

    // Loopback only: mixes the next frames as interleaved stereo floats, advancing playback.
    void render(float* out, int frames);
    std::vector<float> render(int frames);

    // A voice kept by its owner until releaseVoice.
    VoiceId createVoice();
    // A voice for one one-shot; it goes back to the pool by itself when the sound ends.
    VoiceId acquireOneShotVoice();
    void releaseVoice(VoiceId id);

    // Starts clip from its beginning on the voice, replacing what it played. False (logged when
    // it is the clip's fault) when nothing could be started.
    bool play(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain, bool loop);
    void stop(VoiceId id);
    void setGain(VoiceId id, float gain);
    void setLoop(VoiceId id, bool loop);
    // The voice still sounds (a stream that ran dry between pumps counts as sounding).
    bool isPlaying(VoiceId id) const;

    // Refills streamed voices and restarts any that ran dry.
    void pump();
    // pump(), at most once for a given frame number (every audio source asks each frame).
    void pumpForFrame(uint64_t frame);

    size_t oneShotVoicesInUse() const;

    // Called by a clip going away: frees its OpenAL buffer if its device is still open.
    static void releaseClipBuffer(std::weak_ptr<void>& owner, unsigned& buffer);

private:
    struct Voice;
    struct Link;
    AudioDevice() = default;
    static Result<std::unique_ptr<AudioDevice>> finishOpen(std::unique_ptr<AudioDevice> dev,
                                                           const int* attrs);
    void makeCurrent() const;
    Voice* find(VoiceId id) const;
    VoiceId newVoice(bool pooled);
    VoiceId idOf(uint32_t index) const;
    void reset(Voice& v);
    unsigned bufferFor(AudioClip& clip);
    bool queueStreamBuffer(Voice& v, unsigned buffer);
    void pumpVoice(Voice& v);

    AudioDeviceDesc desc_;
    std::string name_;
    bool loopback_ = false;
    int sampleRate_ = 0;
    void* device_ = nullptr;        // ALCdevice*
    void* context_ = nullptr;       // ALCcontext*
    void* renderSamples_ = nullptr; // alcRenderSamplesSOFT
    std::shared_ptr<Link> link_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<int16_t> streamScratch_;
    uint64_t serial_ = 0;
    uint64_t pumpedFrame_ = UINT64_MAX;
};

// Start-up: opens the default output and stores it as the engine's AudioDevice. Headless runs
// and machines without sound run silent; either way the log gets one line.
void installAudio(Engine& engine, bool headless);

} // namespace pv
