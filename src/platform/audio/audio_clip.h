// AudioClip: a sound loaded by resource path ("sounds/strike1", "Musics/<track>") from a WAV or
// Ogg Vorbis file. Short Ogg clips are decoded once into memory: when first played, or ahead on a
// background thread when the run has an audio device (see Resources), so a silent run never
// decodes them. Long Ogg clips (music) keep only the compressed file and are decoded while they
// play. A clip needs no audio device: the sound is handed to OpenAL the first time a device plays
// it.
#pragma once

#include "platform/audio/audio_decode.h"
#include "platform/core/result.h"
#include "platform/core/value_traits.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class Engine;
class AudioDevice;
template <class T>
class Lazy;

struct AudioClipDesc {
    // Ogg clips longer than this many seconds are streamed instead of decoded up front.
    double streamLongerThan = 8.0;
};

class AudioClip {
public:
    // Resource path without extension; .ogg and .wav are tried. A clip that cannot be loaded is
    // reported once in the log with its path; later loads of the same path fail quietly.
    static Result<std::shared_ptr<AudioClip>> loadResource(Engine& engine, const std::string& path);
    static Result<std::shared_ptr<AudioClip>> loadFile(const std::filesystem::path& file,
                                                       const AudioClipDesc& desc = {});
    // The bytes of a WAV or Ogg Vorbis file; name is used in messages.
    static Result<std::shared_ptr<AudioClip>> fromFileBytes(std::vector<uint8_t> bytes, std::string name,
                                                            const AudioClipDesc& desc = {});
    // Samples made in code: interleaved, 1 or 2 channels.
    static std::shared_ptr<AudioClip> fromPcm(PcmData pcm, std::string name);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    // Length in seconds.
    double length() const { return sampleRate_ ? static_cast<double>(frames_) / sampleRate_ : 0.0; }
    bool isStreamed() const { return streamed_; }

    // Decoded samples (decoded now if that has not happened yet); empty for a streamed clip, and
    // for a file found damaged past its headers (logged).
    const std::vector<int16_t>& samples() const;
    // Whether the samples are in memory (decoded ahead, or made in code).
    bool decoded() const;
    // A fresh decoder for one playback of a streamed clip.
    Result<std::unique_ptr<VorbisStream>> openStream() const;

private:
    friend class AudioDevice;
    AudioClip() = default;

    std::string name_;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
    // An OpenAL buffer has its own copy of the samples: a short Ogg clip's decoded ones go, and
    // are decoded again from the file's bytes for a device that plays the clip later.
    void samplesHandedOver();

    std::vector<int16_t> samples_;
    std::shared_ptr<const std::vector<uint8_t>> encoded_; // the file's bytes, of an Ogg clip
    bool streamed_ = false;
    std::shared_ptr<Lazy<Result<PcmData>>> decode_; // short Ogg clips: until handed to OpenAL
    // The OpenAL buffer of a decoded clip, made by the device that first played it.
    unsigned alBuffer_ = 0;
    std::weak_ptr<void> bufferOwner_;
};

// Scene fields holding clips: a clip that cannot be loaded leaves the field empty (the loader has
// already logged it), so a missing sound keeps the scene playable and the source idle.
template <>
struct ValueTraits<std::shared_ptr<AudioClip>> {
    static Result<void> read(std::shared_ptr<AudioClip>& out, const Value& v, LoadContext& ctx);
    static Value write(const std::shared_ptr<AudioClip>&) { return Value(); }
    // Loading reads the headers only, so a background scene load checks clips on its worker.
    static void preload(const Value& v, Engine& engine) {
        if (v.isString()) (void)loadResourceFor<AudioClip>(engine, v.asString());
    }
};

} // namespace pv
